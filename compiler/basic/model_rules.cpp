// The switches of the model rules that another program of the family puts on.
#include "compiler/basic/model_rules.h"

model_rule_settings model_rules = {false, nullptr, nullptr, false};

void model_rules_reset() {
    model_rules = model_rule_settings{false, nullptr, nullptr, false};
}
