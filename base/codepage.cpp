// base/codepage.cpp
// CodePageInfo is built during static initialisation, before the DLL entry point runs,
// and never changes afterwards.
#include "base/codepage.h"

#include <string.h>
#include <windows.h>

static CodePageInfoRec ReadCodePageInfo() {
  CodePageInfoRec info;
  memset(&info, 0, sizeof info);
  CPINFO cp;
  if (GetCPInfo(CP_ACP, &cp)) {
    memcpy(info.leadRanges, cp.LeadByte, sizeof info.leadRanges);
    info.maxCharSize = cp.MaxCharSize;
    info.multiByte = cp.MaxCharSize > 1 ? 1 : 0;
  }
  return info;
}

const CodePageInfoRec CodePageInfo = ReadCodePageInfo();

int IsLeadByte(uint8_t b) {
  if (!CodePageInfo.multiByte) return 0;
  return IsDBCSLeadByte(b) ? 1 : 0;
}
