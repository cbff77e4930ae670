// tests/support/panel_fixture.h
// A test fixture that opens the panel through FXBeginParms in a host window and closes
// it again through FXEndParms at the end of the test.
#ifndef POSTER_TESTS_PANEL_FIXTURE_H
#define POSTER_TESTS_PANEL_FIXTURE_H

#include <gtest/gtest.h>
#include <windows.h>

#include "tests/support/panel_host.h"
#include "tests/support/poster_module.h"

class PanelFixture : public ::testing::Test {
 protected:
  void Open(const char* text, uint32_t dataType, const char* face = "Arial", WORD points = 8) {
    context_ = ParmsContextFor(host_.host(), face, points, dataType);
    ASSERT_EQ(Poster().beginParms(&context_, text), 1);
    PumpPanelMessages();
    panel_ = host_.panel();
    ASSERT_NE(panel_, nullptr);
  }
  void TearDown() override {
    Poster().endParms(&context_);
    PumpPanelMessages();
  }
  HWND Item(int id) const { return GetDlgItem(panel_, id); }

  PanelHost host_;
  FxParmsContext context_ = ParmsContextFor(nullptr, "", 8, 0);
  HWND panel_ = nullptr;
};

#endif
