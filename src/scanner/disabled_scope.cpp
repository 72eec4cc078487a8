#include "scanner/disabled_scope.h"

DisabledScope disabled_scope = {0, 0, 0, kLegendNotYet, false};

void reset_disabled_scope() { disabled_scope = {0, 0, 0, kLegendNotYet, false}; }

void open_fieldset(bool disabled) {
  ++disabled_scope.fieldset_depth;
  if (disabled && disabled_scope.disabled_at == 0) {
    disabled_scope.disabled_at = disabled_scope.fieldset_depth;
    disabled_scope.legend = kLegendNotYet;
  }
}

// An end tag without its start tag is dropped, as a browser drops it.
void close_fieldset() {
  if (disabled_scope.fieldset_depth == 0) return;
  if (disabled_scope.fieldset_depth == disabled_scope.disabled_at) disabled_scope.disabled_at = 0;
  --disabled_scope.fieldset_depth;
}

// Only a legend right in the disabled fieldset, not in a fieldset inside it, is its legend.
void open_legend() {
  if (disabled_scope.disabled_at != 0 && disabled_scope.legend == kLegendNotYet &&
      disabled_scope.fieldset_depth == disabled_scope.disabled_at) {
    disabled_scope.legend = kLegendInside;
    disabled_scope.legend_depth = disabled_scope.fieldset_depth;
  }
}

void close_legend() {
  if (disabled_scope.legend == kLegendInside &&
      disabled_scope.fieldset_depth == disabled_scope.legend_depth)
    disabled_scope.legend = kLegendPassed;
}

void open_optgroup(bool disabled) { disabled_scope.in_disabled_optgroup = disabled; }

void close_optgroup() { disabled_scope.in_disabled_optgroup = false; }

bool fieldset_disables() {
  return disabled_scope.disabled_at != 0 && disabled_scope.legend != kLegendInside;
}
