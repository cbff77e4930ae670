// tests/support/case_name.h
// Names parameterised cases after their table row's `name` field.
#ifndef POSTER_TESTS_CASE_NAME_H
#define POSTER_TESTS_CASE_NAME_H

#include <gtest/gtest.h>

#include <string>

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

#endif
