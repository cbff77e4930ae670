// tests/support/process_counts.cpp
#include "tests/support/process_counts.h"

#include <psapi.h>

#include <sstream>

namespace {

// Wine's GDI handles carry the table index in their low word; a handle with a zero
// high word names whatever object holds that slot.
const DWORD kGdiSlots = 0x10000;

// The count travels as a pointer to long inside the LPARAM; TRUE keeps the enumeration going.
BOOL CALLBACK CountChild(HWND, LPARAM count) {
  ++*reinterpret_cast<long*>(count);
  return TRUE;
}

// A window of another process is passed over with TRUE, since FALSE would end the whole
// enumeration. EnumChildWindows reaches grandchildren by itself, so CountChild need not recurse.
BOOL CALLBACK CountTopLevel(HWND window, LPARAM count) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  ++*reinterpret_cast<long*>(count);
  EnumChildWindows(window, CountChild, count);
  return TRUE;
}

void WalkHeap(long* blocks, long long* bytes) {
  *blocks = 0;
  *bytes = 0;
  HANDLE heap = GetProcessHeap();
  // The lock keeps other threads from changing the heap during the walk; if it fails, both results
  // stay 0.
  if (!HeapLock(heap)) return;
  PROCESS_HEAP_ENTRY entry;
  // A null lpData makes HeapWalk start at the first entry.
  entry.lpData = nullptr;
  while (HeapWalk(heap, &entry)) {
    // The walk also yields free blocks, region headers and uncommitted ranges, which are not
    // allocations.
    if (!(entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)) continue;
    ++*blocks;
    *bytes += entry.cbData;
  }
  HeapUnlock(heap);
}

long long CommittedPrivate() {
  long long sum = 0;
  MEMORY_BASIC_INFORMATION info;
  const BYTE* at = nullptr;
  // VirtualQuery describes a run of pages with equal attributes; the loop steps from run to run
  // until an address beyond the user range makes it fail.
  while (VirtualQuery(at, &info, sizeof info) == sizeof info) {
    // Mapped files and module images have other types and stay out of the sum.
    if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) sum += info.RegionSize;
    const BYTE* next = static_cast<const BYTE*>(info.BaseAddress) + info.RegionSize;
    // Ends the loop if the address wraps at the top of the address space, which would otherwise
    // start the scan again.
    if (next <= at) break;
    at = next;
  }
  return sum;
}

}  // namespace

long CountGdiObjects(DWORD type) {
  long count = 0;
  for (DWORD slot = 1; slot < kGdiSlots; ++slot) {
    DWORD found = GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(slot)));
    // GetObjectType gives 0 for an empty slot, so type 0 can stand for every type without counting
    // such slots.
    if (found && (type == 0 || found == type)) ++count;
  }
  return count;
}

long CountProcessWindows() {
  long count = 0;
  EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&count));
  return count;
}

bool ClassRegistered(HINSTANCE instance, const char* name) {
  WNDCLASSA wc;
  return GetClassInfoA(instance, name, &wc) != 0;
}

ProcessCounts TakeProcessCounts() {
  // Zeroed first, so pagefileBytes reads 0 when GetProcessMemoryInfo fails.
  ProcessCounts counts = {};
  counts.gdiObjects = CountGdiObjects();
  counts.windows = CountProcessWindows();
  WalkHeap(&counts.heapBlocks, &counts.heapBytes);
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory))
    counts.pagefileBytes = static_cast<long long>(memory.PagefileUsage);
  counts.committedBytes = CommittedPrivate();
  return counts;
}

ProcessCounts CountsGrowth(const ProcessCounts& earlier, const ProcessCounts& later) {
  ProcessCounts growth;
  growth.gdiObjects = later.gdiObjects - earlier.gdiObjects;
  growth.windows = later.windows - earlier.windows;
  growth.heapBlocks = later.heapBlocks - earlier.heapBlocks;
  growth.heapBytes = later.heapBytes - earlier.heapBytes;
  growth.pagefileBytes = later.pagefileBytes - earlier.pagefileBytes;
  growth.committedBytes = later.committedBytes - earlier.committedBytes;
  return growth;
}

std::string Describe(const ProcessCounts& c) {
  std::ostringstream out;
  out << "GDI objects " << c.gdiObjects << ", windows " << c.windows << ", heap blocks "
      << c.heapBlocks << " (" << c.heapBytes << " bytes), pagefile " << c.pagefileBytes
      << " bytes, committed " << c.committedBytes << " bytes";
  return out.str();
}
