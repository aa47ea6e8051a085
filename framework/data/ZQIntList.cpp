/*
 * Appends integers at the end while unsorted; in sorted mode, adding and finding both use binary
 * search, which needs the order SetSorted establishes.
 */
#include "ZQIntList.h"

#include <algorithm>

int TZQIntList::Add(int value) {
  if (!FSorted) {
    FItems.append(value);
    return GetCount() - 1;
  }
  // With 2, 5, 9 held, adding 5 returns 1 and inserts nothing; adding 6 inserts at 2.
  const auto it = std::lower_bound(FItems.begin(), FItems.end(), value);
  const int pos = static_cast<int>(it - FItems.begin());
  if (it == FItems.end() || *it != value) FItems.insert(pos, value);
  return pos;
}

int TZQIntList::IndexOf(int value) const {
  if (FSorted) {
    const auto it = std::lower_bound(FItems.begin(), FItems.end(), value);
    return it != FItems.end() && *it == value ? static_cast<int>(it - FItems.begin()) : -1;
  }
  return static_cast<int>(FItems.indexOf(value));
}

void TZQIntList::SetSorted(bool sorted) {
  FSorted = sorted;
  if (!sorted) return;
  std::sort(FItems.begin(), FItems.end());
  FItems.erase(std::unique(FItems.begin(), FItems.end()), FItems.end());
}
