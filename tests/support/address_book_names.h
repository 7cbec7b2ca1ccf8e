// The names in the address book file as the device holds it, oldest first.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/destination_lists.h"

inline std::vector<std::string> AddressBookNames() {
  int count = 0;
  DestinationRecord** book = LoadAddressBook(count);
  std::vector<std::string> names;
  for (int j = 0; book && j < count; ++j) {
    if (book[j]) names.push_back(book[j]->Name.ToUtf8());
    delete book[j];
  }
  std::free(book);
  return names;
}
