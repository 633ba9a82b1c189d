#pragma once

#include <string>

// Reads the body of a literal string, after its opening parenthesis, up to the parenthesis that balances it:
// nested parentheses are kept, escapes and octal codes are decoded, and a backslash before a line end continues
// the string. `next` and `peek` give the source's bytes, -1 at its end; `unterminated` is called once when the
// source ends first, and the text read so far is the string.
template <typename Next, typename Peek, typename Unterminated>
std::string readLiteralStringBody(Next&& next, Peek&& peek, Unterminated&& unterminated) {
  std::string text;
  int depth = 1;
  for (;;) {
    int c = next();
    if (c == -1) {
      unterminated();
      return text;
    }
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) return text;
    } else if (c == '\\') {
      c = next();
      switch (c) {
        case 'n':
          c = '\n';
          break;
        case 'r':
          c = '\r';
          break;
        case 't':
          c = '\t';
          break;
        case 'b':
          c = '\b';
          break;
        case 'f':
          c = '\f';
          break;
        case '\r':
          if (peek() == '\n') next();
          continue;  // a line continuation adds nothing
        case '\n':
          continue;
        case -1:
          unterminated();
          return text;
        default:
          if (c >= '0' && c <= '7') {
            int value = c - '0';
            for (int i = 0; i < 2 && peek() >= '0' && peek() <= '7'; ++i) value = value * 8 + (next() - '0');
            c = value & 0xff;
          }
          break;
      }
    }
    text.push_back(static_cast<char>(c));
  }
}
