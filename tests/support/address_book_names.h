// The names in the address book and the previous destinations as the device
// holds them, oldest first.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/destination_lists.h"

// The names in a destination list the device holds (its loader), oldest first.
inline std::vector<std::string> DestinationNames(DestinationRecord** (*load)(int& count)) {
  int count = 0;
  DestinationRecord** list = load(count);
  std::vector<std::string> names;
  for (int j = 0; list && j < count; ++j) {
    if (list[j]) names.push_back(list[j]->Name.ToUtf8());
    delete list[j];
  }
  std::free(list);
  return names;
}

inline std::vector<std::string> AddressBookNames() { return DestinationNames(LoadAddressBook); }
