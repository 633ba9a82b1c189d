#pragma once

// How eagerly an address is opened over byte ranges, as the program's start-up switches ask.
enum class FastOpenLevel : int {
  kNone = 0,    // always download the whole file first
  kSorted = 1,  // open at once when the file has the sorted layout
  kAll = 2,     // open at once whenever the server serves byte ranges
};

// Where the blocks of a document read from an address go once memory is full.
enum class TempDocMode : int {
  kPlain = 1,       // a spill file, as the bytes came
  kEnciphered = 2,  // a spill file enciphered with a key of this process (the default)
  kNone = 3,        // no spill file and no background download: blocks beyond memory are fetched again
};
