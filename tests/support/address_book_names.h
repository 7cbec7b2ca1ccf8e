// The names in the address book and the previous destinations as the device
// holds them, oldest first.
#pragma once

#include <string>
#include <vector>

#include "foundation/destination_lists.h"

// The names in a destination list, in file order.
inline std::vector<std::string> DestinationNames(DestinationList& list) {
  std::vector<std::string> names;
  for (const DestinationList::Entry& entry : list.Read()) names.push_back(entry->Name.ToUtf8());
  return names;
}

inline std::vector<std::string> AddressBookNames() { return DestinationNames(AddressBook()); }
