/*
 * Builds the document's layers from the catalog's properties and keeps their ON/OFF states. The
 * constructor reads the groups first, because the state arrays, the Order tree and the usage
 * applications all look groups up by reference in that list. Later calls switch the states by
 * usage event, by a return to the defaults, or from a packed bit string whose positions follow the
 * order of the group list.
 */
#include "engine/core/optcontent/ocgs.h"

#include <utility>

#include "engine/core/base/error.h"

Ref indirectKeyOf(const Object& value) {
  if (value.isRef()) return value.getRef();
  if (value.isEditObj() && value.getEditObj()) return value.getEditObj()->getRef();
  return Ref::none();
}

// order_ starts as an empty node, so getOrder() can dereference it even when the constructor
// returns early.
OCGs::OCGs(Object ocProperties, RefResolver* xref)
    : ocProperties_(std::move(ocProperties)), xref_(xref), order_(std::make_unique<OCOrderNode>()) {
  if (!ocProperties_.isDict()) return;
  readGroups();
  Object config = ocProperties_.dictLookup("D");
  if (!config.isDict()) {
    error(errSyntaxError, -1, "Missing or invalid default viewing OCCD");
    return;
  }
  applyDefaultStates(config, true);
  // Taken unfetched so that parseOrder() sees the root's own reference and can notice an Order
  // array that contains itself.
  Object orderRef = config.dictLookupNF("Order");
  if (orderRef.fetch(xref_).isArray()) {
    TreeWalk walk;
    if (auto order = parseOrder(orderRef, 0, walk)) order_ = std::move(order);
  }
  readUsageApps(config);
}

void OCGs::readGroups() {
  Object list = ocProperties_.dictLookup("OCGs");
  for (int i = 0; i < list.arrayGetLength(); ++i) {
    Object item = list.arrayGetNF(i);
    // Groups are found by reference alone, so a direct dictionary could not be looked up later and
    // is passed over.
    if (!item.isIndirect()) continue;
    if (auto group = OptionalContentGroup::parse(item.fetch(xref_), indirectKeyOf(item))) {
      groups_.push_back(std::move(group));
    }
  }
}

OptionalContentGroup* OCGs::findOCG(Ref ref) const {
  for (const auto& group : groups_) {
    if (group->getRef() == ref) return group.get();
  }
  return nullptr;
}

OptionalContentGroup* OCGs::groupNamedBy(const Object& value) const {
  return value.isIndirect() ? findOCG(indirectKeyOf(value)) : nullptr;
}

// The OFF array comes last, so a group listed in both arrays ends OFF. A BaseState other than the
// name OFF counts as ON. The constructor passes report as true and a reset passes false, so bad
// references are reported once.
void OCGs::applyDefaultStates(const Object& config, bool report) {
  const bool baseOn = !config.dictLookup("BaseState").isName("OFF");
  for (const auto& group : groups_) group->setState(baseOn);
  applyStateArray(config, "ON", true, report);
  applyStateArray(config, "OFF", false, report);
}

void OCGs::applyStateArray(const Object& config, std::string_view key, bool on, bool report) {
  Object list = config.dictLookup(key);
  for (int i = 0; i < list.arrayGetLength(); ++i) {
    if (OptionalContentGroup* group = groupNamedBy(list.arrayGetNF(i))) {
      group->setState(on);
    } else if (report) {
      error(errSyntaxError, -1, "Invalid OCG reference in {0:s} array in default viewing OCCD", key);
    }
  }
}

void OCGs::readUsageApps(const Object& config) {
  Object apps = config.dictLookup("AS");
  for (int i = 0; i < apps.arrayGetLength(); ++i) {
    Object app = apps.arrayGet(i);
    if (!app.isDict()) continue;
    if (auto parsed = parseUsageApp(app)) usageApps_.push_back(std::move(*parsed));
  }
}

std::optional<OCUsageApp> OCGs::parseUsageApp(const Object& dict) const {
  Object event = dict.dictLookup("Event");
  if (!event.isName()) {
    error(errSyntaxError, -1, "Missing or invalid Event in OC Usage Application Dictionary");
    return std::nullopt;
  }
  OCUsageApp app;
  app.event = GString(event.getName());
  Object categories = dict.dictLookup("Category");
  for (int i = 0; i < categories.arrayGetLength(); ++i) {
    if (Object category = categories.arrayGet(i); category.isName()) app.categories.emplace_back(category.getName());
  }
  Object groups = dict.dictLookup("OCGs");
  for (int i = 0; i < groups.arrayGetLength(); ++i) {
    if (OptionalContentGroup* group = groupNamedBy(groups.arrayGetNF(i))) app.groups.push_back(group);
  }
  return app;
}

// Applications run in the order they were read: where two for the same event list one group, the
// later verdict wins.
void OCGs::setUsageState(std::string_view eventName) {
  for (const OCUsageApp& app : usageApps_) {
    if (app.event == eventName) app.apply();
  }
}

void OCGs::setAllOn() {
  for (const auto& group : groups_) group->setState(true);
}

void OCGs::resetToDefault() {
  if (!ocProperties_.isDict() || groups_.empty()) return;
  Object config = ocProperties_.dictLookup("D");
  if (config.isDict()) {
    applyDefaultStates(config, false);
  } else {
    // With no default configuration the groups return to ON, the state they were constructed with.
    setAllOn();
  }
}

GString OCGs::getStateBits() const {
  GString bits;
  // The size rounds up to whole bytes: 10 groups take (10 + 7) / 8 = 2 bytes, and group 9 is bit
  // 0x80 >> 1 = 0x40 of byte 1.
  bits.str().assign((groups_.size() + 7) / 8, '\0');
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i]->getState()) bits[i / 8] = static_cast<char>(bits[i / 8] | (0x80 >> (i % 8)));
  }
  return bits;
}

void OCGs::setStateBits(const GString& bits) {
  // Groups beyond the string's last byte keep their states: a one-byte string reaches groups 0 to
  // 7 at most.
  for (std::size_t i = 0; i < groups_.size() && i < 8 * bits.size(); ++i) {
    groups_[i]->setState((static_cast<unsigned char>(bits[i / 8]) & (0x80 >> (i % 8))) != 0);
  }
}
