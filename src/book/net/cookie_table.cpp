/*
 * Parses cookie text into name and value pairs, merges it with what is stored for a base address,
 * and hands the stored text out again. SetCookie parses the old text and then the new into one
 * CookieMap, so new values replace old ones, and stores what BuildCookieString makes of it. That
 * stored form must stay readable by ParseCookies, because the next merge starts from it.
 */
#include <map>
#include <mutex>

#include "book/net/request.h"

// The cookie table: what the book and the forms were told of each server's cookies, by base address. The GUI thread
// writes it while download threads and block fetches read it, so one mutex guards it.
namespace {

struct CookieTable {
  std::mutex mutex;
  // The transparent comparison lets find take a string_view without building a string.
  std::map<std::string, std::string, std::less<>> entries;
};

CookieTable& cookieTable() {
  static CookieTable table;
  return table;
}

std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool holdsLineBreakOrNul(std::string_view text) {
  // The explicit length keeps the NUL in the set; without it the literal would end before that
  // character.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos;
}

}  // namespace

void CookieMap::set(std::string_view name, std::string_view value) {
  for (auto& [key, old] : pairs_) {
    if (key == name) {
      old = std::string(value);
      return;
    }
  }
  pairs_.emplace_back(std::string(name), std::string(value));
}

std::optional<std::string> CookieMap::get(std::string_view name) const {
  for (const auto& [key, value] : pairs_) {
    if (key == name) return value;
  }
  return std::nullopt;
}

int Request::ParseCookies(std::string_view text, CookieMap& map) {
  int stored = 0;
  while (!text.empty()) {
    const std::size_t semicolon = text.find(';');
    const std::string_view piece = trimSpaces(text.substr(0, semicolon));
    text = semicolon == text.npos ? std::string_view() : text.substr(semicolon + 1);
    if (piece.empty()) continue;
    const std::size_t end = piece.find_first_of("= ");
    const std::string_view name = piece.substr(0, end);
    if (name.empty()) continue;
    // For "a = b" the name ends at the space and the loop below strips "= " from the rest, leaving
    // "b"; in "a=b=c" the value keeps its inner sign as "b=c".
    std::string_view value = end == piece.npos ? std::string_view() : piece.substr(end + 1);
    while (!value.empty() && (value.front() == '=' || value.front() == ' ')) value.remove_prefix(1);
    map.set(name, value);
    ++stored;
  }
  return stored;
}

std::string Request::BuildCookieString(const CookieMap& map) {
  std::string text;
  for (const auto& [name, value] : map.pairs()) {
    // A path read from either text is dropped here and one fixed path is appended at the end, so
    // repeated merges do not pile them up.
    if (equalsIgnoringCase(name, "path")) continue;
    text.append(name).append("=").append(value).append("; ");
  }
  while (!text.empty() && (text.back() == ';' || text.back() == ' ')) text.pop_back();
  std::size_t lead = 0;
  while (lead < text.size() && (text[lead] == ';' || text[lead] == ' ')) ++lead;
  text.erase(0, lead);
  if (!text.empty()) text.append("; path=/");
  return text;
}

int Request::SetCookie(std::string_view key, std::string_view text) {
  if (key.empty() || holdsLineBreakOrNul(text)) return 0;
  CookieTable& table = cookieTable();
  // Held from the lookup to the store, so that two merges for one key cannot overwrite each
  // other's result.
  std::lock_guard lock(table.mutex);
  CookieMap merged;
  if (const auto it = table.entries.find(key); it != table.entries.end()) ParseCookies(it->second, merged);
  ParseCookies(text, merged);
  table.entries[std::string(key)] = BuildCookieString(merged);
  return static_cast<int>(merged.size());
}

std::string Request::GetCookie(std::string_view key) {
  CookieTable& table = cookieTable();
  std::lock_guard lock(table.mutex);
  const auto it = table.entries.find(key);
  return it == table.entries.end() ? std::string() : it->second;
}
