// tests/support/process_counts.h
// What a module can leak into its host process, counted by means that work under wine
// (where GetGuiResources always answers 0 and PrivateUsage stays 0): GDI objects by a
// scan of the handle table with GetObjectType, windows of this process by
// EnumWindows/EnumChildWindows, busy blocks of the process heap (where global memory
// lives) by HeapWalk, and committed memory by GetProcessMemoryInfo and VirtualQuery.
#ifndef POSTER_TESTS_PROCESS_COUNTS_H
#define POSTER_TESTS_PROCESS_COUNTS_H

#include <windows.h>

#include <string>

struct ProcessCounts {
  long gdiObjects;      // live GDI objects of this process
  long windows;         // windows owned by this process, children included
  long heapBlocks;      // busy blocks of the process heap
  long long heapBytes;  // bytes in them
  long long pagefileBytes;   // GetProcessMemoryInfo: committed private memory
  long long committedBytes;  // VirtualQuery: committed private regions
};

ProcessCounts TakeProcessCounts();
// later minus earlier, field by field.
ProcessCounts CountsGrowth(const ProcessCounts& earlier, const ProcessCounts& later);
std::string Describe(const ProcessCounts& counts);

// Live GDI objects of one type (OBJ_BRUSH, OBJ_PEN, ...), or of all types for 0.
long CountGdiObjects(DWORD type = 0);
// Windows of this process: top-level ones and all their descendants.
long CountProcessWindows();
// Whether a window class of that name is registered for the instance.
bool ClassRegistered(HINSTANCE instance, const char* name);

#endif
