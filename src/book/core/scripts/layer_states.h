#pragma once

#include <QByteArray>
#include <QHash>

class CMyPDF;

// Numbers for the on/off combinations of a document's layers, so that page images drawn under different layer
// settings never share a cache key. The first combination seen gets 1, each new one the next number; a combination
// seen before gets its old number back. 0 stands for a document without layers. Numbers hold while one document
// stays open.
//
// Threads: GUI thread only; the engine wrapper's copy of the number is what workers read.
class BookLayerStates {
 public:
  // The number of the document's current combination, stored in the wrapper too; 0 without layers, and without a
  // document (the wrapper is then left alone).
  int Update(CMyPDF* pdf);
  int Current() const { return current_; }
  // Forgets every combination, at close.
  void Reset();

 private:
  QHash<QByteArray, int> numbers_;
  int current_ = 0;
};
