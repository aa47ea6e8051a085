#pragma once
// TZQIntList: a list of integers; in sorted mode it keeps ascending order and ignores duplicates.

#include <QList>

class TZQIntList {
 public:
  // Adds the value; the position it took (in sorted mode, the existing one for a duplicate).
  int Add(int value);
  void Clear() { FItems.clear(); }
  int Get(int index) const { return FItems.at(index); }
  int GetCount() const { return static_cast<int>(FItems.size()); }
  int IndexOf(int value) const;               // -1 when absent
  void SetSorted(bool sorted);                // turning it on sorts and drops duplicates
  bool Sorted() const { return FSorted; }
  const QList<int>& Items() const { return FItems; }

 private:
  QList<int> FItems;
  bool FSorted = false;
};
