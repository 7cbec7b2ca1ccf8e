// The history of previous destinations "\PREVIOUS.DAT" (per map, newest first,
// 16 slots) and the address book "\ADDRESS.DAT" (installation folder, oldest
// first, 4096 slots).
//
// In memory both lists are malloc'ed arrays of record pointers (records made
// with new), empty slots null. Every operation loads the file, works on the
// array and saves it: the files are the only state. Files are replaced whole
// (a failed save leaves the old file as it was); a file that ends inside a
// record, or holds a damaged one, yields the complete records before it.
#pragma once

#include "foundation/destination_record.h"

constexpr int kHistorySlots = 16;
constexpr int kAddressBookSlots = 4096;

// The 16-slot array, or null without memory; count := 16.
DestinationRecord** LoadPreviousHistory(int& count);
// Rewrites the history from the array, deletes the entries (not slot 0 when
// keepFirst is set: it belongs to the caller) and frees the array. False when
// the file could not be replaced; the array is released all the same.
bool SavePreviousHistory(DestinationRecord** history, bool keepFirst);
// Puts a copy of the record at the front of the history, unless an entry
// already names the same place (City, Country, longitude, latitude, House,
// State, Street and Zip all equal); the oldest entry drops out. A record that
// is not found takes its place in memory but is not written. False when the
// file could not be written.
bool AddToPreviousHistory(const DestinationRecord& record);

// The 4096-slot array, or null without memory; count := 4096.
DestinationRecord** LoadAddressBook(int& count);
// As SavePreviousHistory, with the last slot (4095) spared when keepLast is set;
// unlike the history, entries that are not on the road network are kept.
bool SaveAddressBook(DestinationRecord** book, bool keepLast);
// Appends a copy of the record to the address book; a full book loses its
// oldest entry.
bool AddToAddressBook(const DestinationRecord& record);

// A history or an address book that could not be written, told to the host
// (ReportFileNotSaved): the file keeps what it held.
void ReportHistoryNotSaved();
void ReportAddressBookNotSaved();
