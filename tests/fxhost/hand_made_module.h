// tests/fxhost/hand_made_module.h
// A 32-bit DLL's file made byte by byte: the headers and one section holding an import
// table, and no code, with the import table's faults the module check must refuse.
// No Windows header: the fuzz seeds are made with it too.
#ifndef POSTER_TESTS_HAND_MADE_MODULE_H
#define POSTER_TESTS_HAND_MADE_MODULE_H

#include <string>
#include <vector>

struct HandImport {
  std::string module;              // the DLL's name
  std::vector<std::string> names;  // entry points imported by name
  int ordinals = 0;                // and this many by ordinal (1, 2, ...)
};

enum class ThunkLayout {
  Own,          // every descriptor its own name and address tables, as linkers write them
  SharedNames,  // the descriptors after the first take the first's address table as names
};

struct HandModule {
  std::vector<HandImport> imports;
  ThunkLayout layout = ThunkLayout::Own;
  // Further thunks of the first import, each naming its first entry point again.
  int repeats = 0;
};

std::string HandMadeModule(const HandModule& module);

#endif
