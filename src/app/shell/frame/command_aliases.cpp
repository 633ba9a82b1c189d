#include "app/shell/frame/command_aliases.h"

#include <array>
#include <utility>

namespace velto::app {

namespace {

constexpr std::array<std::pair<int, int>, 20> kAliases = {{
    {303, 57607},  // print
    {304, 32842},  // hand tool
    {305, 32840},  // text selection tool
    {306, 32826},  // zoom-in tool
    {307, 32787},  // zoom out
    {309, 32786},  // zoom in
    {310, 32779},  // fit page
    {311, 32823},  // fit width
    {312, 32796},  // first page
    {313, 32771},  // previous page
    {314, 32772},  // next page
    {315, 32797},  // last page
    {317, 32831},  // back
    {318, 32829},  // forward
    {319, 32803},  // single page
    {320, 32804},  // two pages
    {321, 32859},  // one column
    {322, 32860},  // two columns
    {323, 32813},  // page-turn animation
    {324, 32814},  // rotate clockwise
}};

}  // namespace

int CommandAliases::targetOf(int alias) {
  for (const auto& [shortId, target] : kAliases)
    if (shortId == alias) return target;
  return 0;
}

bool CommandAliases::handlesCommand(platform::CommandId id) const {
  const int target = targetOf(id);
  if (target == 0) return false;
  platform::CommandUpdate update(target);
  return m_router.update(update);
}

void CommandAliases::runCommand(platform::CommandId id) {
  if (const int target = targetOf(id)) m_router.execute(target);
}

bool CommandAliases::updateCommand(platform::CommandUpdate& update) {
  const int target = targetOf(update.id());
  if (target == 0) return false;
  platform::CommandUpdate answer(target);
  const bool exists = m_router.update(answer);
  if (!exists) return false;
  update.enable(answer.enabled());
  if (answer.checkSet()) update.setCheck(answer.check());
  if (answer.radioSet()) update.setRadio(answer.radio());
  return true;
}

}  // namespace velto::app
