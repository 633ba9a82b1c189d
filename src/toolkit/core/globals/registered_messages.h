#pragma once

#include <QEvent>
#include <QString>
#include <array>
#include <string_view>

namespace velto::toolkit {

// The messages through which toolkit windows talk to their owners, by name. Each has an event type of its own,
// registered once when the toolkit starts; the same name always gives the same type within the process.
class RegisteredMessages {
 public:
  static constexpr std::size_t kCount = 38;
  // The names, in the order of registration.
  static const std::array<std::string_view, kCount>& Names();
  // The event type of a name; QEvent::None for a name that is not one of them.
  static QEvent::Type Id(std::string_view name);
};

}  // namespace velto::toolkit
