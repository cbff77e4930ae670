// tests/controls/controls_loadorder_test.cpp
// The face set is made before the DLL entry point's attach work and deleted after its
// detach work, and nothing of it is left once the DLL is unloaded.
#include <gtest/gtest.h>
#include <windows.h>

#include "controls/faceobjects.h"

namespace {

typedef int (*AliveFn)();
typedef const FaceObjectSet* (*SetFn)();

TEST(FaceSetLifetime, SpansTheEntryPointsWorkAndEndsWithTheModule) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    SetEnvironmentVariableA("FACESET_AT_DETACH", nullptr);
    HMODULE probe = LoadLibraryA("controls_loadorder_probe.dll");
    ASSERT_NE(probe, nullptr) << "error " << GetLastError();
    auto alive = reinterpret_cast<AliveFn>(reinterpret_cast<void*>(GetProcAddress(probe, "FaceSetAliveAtAttach")));
    auto set = reinterpret_cast<SetFn>(reinterpret_cast<void*>(GetProcAddress(probe, "FaceSet")));
    ASSERT_TRUE(alive && set);
    EXPECT_EQ(alive(), 1) << "the face set was not there for the attach work";
    const FaceObjectSet held = *set();
    ASSERT_TRUE(FreeLibrary(probe));
    char found[16] = "";
    GetEnvironmentVariableA("FACESET_AT_DETACH", found, sizeof found);
    EXPECT_STREQ(found, "alive") << "the face set was gone before the detach work";
    const HGDIOBJ* handles = reinterpret_cast<const HGDIOBJ*>(&held);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(GetObjectType(handles[i]), 0u) << "object " << i << " outlived the module";
  }
}

}  // namespace
