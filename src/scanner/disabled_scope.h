// Which controls of the form being written are disabled by what encloses them: a disabled
// fieldset (but for the content of its first legend) and, for options, a disabled optgroup.
// Owns disabled_scope; the form scan moves it at the tags, the record writers ask it.
#pragma once

#include <cstdint>

// Where the legend of the outermost disabled fieldset stands.
enum : std::uint8_t {
  kLegendNotYet = 0,  // the fieldset has had no legend of its own yet
  kLegendInside = 1,  // inside its first legend: the controls there are not disabled by it
  kLegendPassed = 2,  // after its first legend
};

struct DisabledScope {
  std::uint32_t fieldset_depth;  // fieldsets open in the form (their end tags not yet met)
  std::uint32_t disabled_at;     // the depth of the outermost open disabled fieldset, or 0
  std::uint32_t legend_depth;    // fieldsets open when that fieldset's first legend began
  std::uint8_t legend;           // kLegendNotYet ... for that fieldset
  bool in_disabled_optgroup;     // an optgroup with the disabled attribute is open
};
extern DisabledScope disabled_scope;

// Nothing open: at start-up and at the start of every form (a fieldset around a form is not
// followed into it).
void reset_disabled_scope();

void open_fieldset(bool disabled);
void close_fieldset();
void open_legend();
void close_legend();
// An optgroup starts (the one before it ends), or ends (its end tag, or the select's).
void open_optgroup(bool disabled);
void close_optgroup();

// A control here is disabled by a fieldset around it.
bool fieldset_disables();
// An option here is disabled by its optgroup.
inline bool optgroup_disables() { return disabled_scope.in_disabled_optgroup; }
