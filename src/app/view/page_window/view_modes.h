#pragma once

// The book's view modes as the page windows tell them apart: 1 and 2 show one spread at a time, 3 and 4 scroll, and
// 0 reads an article.
inline bool IsPageMode(int mode) { return mode == 1 || mode == 2; }
inline bool IsScrollMode(int mode) { return mode == 3 || mode == 4; }
