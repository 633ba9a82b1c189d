#include "engine/graphics/font/cmap/ps_tokenizer.h"

namespace {

// NUL, tab, LF, FF, CR and space; vertical tab is a regular character here.
bool isSpace(int c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

bool isDelimiter(int c) {
  switch (c) {
    case '%':
    case '(':
    case ')':
    case '/':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool PSTokenizer::getToken(std::string& token) {
  token.clear();
  auto keep = [&token](int c) {
    if (token.size() < kMaxToken) token += static_cast<char>(c);
  };
  int c;
  while (true) {
    c = next();
    if (c < 0) return false;
    if (c == '%') {
      while ((c = peek()) >= 0 && c != '\n' && c != '\r') next();
    } else if (!isSpace(c)) {
      break;
    }
  }
  keep(c);
  if (c == '(') {
    bool escaped = false;
    while ((c = next()) >= 0) {
      keep(c);
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == ')') {
        break;
      }
    }
  } else if (c == '<') {
    while ((c = next()) >= 0) {
      if (!isSpace(c)) keep(c);
      if (c == '>') break;
    }
  } else if (c != '[' && c != ']') {
    while ((c = peek()) >= 0 && !isSpace(c) && !isDelimiter(c)) keep(next());
  }
  return true;
}
