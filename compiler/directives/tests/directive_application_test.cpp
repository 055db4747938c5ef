// Applying directives to their targets: while types are read and in the applying-
// directives phase; where the wrappers go; which directives apply where; module, value
// and named-number directives; absent modules and the working-set mode.
#include <gtest/gtest.h>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/option_state.h"
#include "compiler/directives/directive_application.h"
#include "compiler/directives/directive_phase.h"
#include "compiler/directives/directive_state.h"
#include "compiler/directives/tests/directive_compilation.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/parameterized_assignments.h"

namespace {

class DirectiveApplication : public DirectiveCompilation {
protected:
    directive_run apply(const std::string& body, std::function<void(module_list_cell*)> inspect = {},
                        std::vector<std::string> options = {"-zemulatecompiler"}, const std::string& before = "") {
        return compile(before + "M DEFINITIONS ::= BEGIN\n" + body + "\nEND\n", std::move(options), std::move(inspect));
    }
};

const constraint_node* directives_of(const type_node* type) {
    if (type == nullptr || type->form != FORM_CONSTRAINED) return nullptr;
    const constraint_node* first = type->payload[0].constraint;
    return first != nullptr && first->kind == CONSTRAINT_DIRECTIVES ? first : nullptr;
}

// The directive elements of a type's chain of wrappers, outermost first.
std::vector<const constraint_node*> elements_of(const type_node* type) {
    std::vector<const constraint_node*> elements;
    for (int i = 0; type != nullptr && type->form == FORM_CONSTRAINED && i < 100; ++i) {
        if (const constraint_node* e = directives_of(type)) elements.push_back(e);
        type = type->payload[1].type;
    }
    return elements;
}

bool gives(const constraint_node* e, int word, uint32_t bit) {
    return (e->directive.given[word] & bit) != 0 && (e->operand[word].directive_word & bit) != 0;
}

// The type of the component of the name of a SEQUENCE, SET or CHOICE type (below its
// wrappers).
type_node* component_type(type_node* type, const char* name) {
    while (type != nullptr && type->form == FORM_CONSTRAINED)
        type = type->payload[1].type;
    if (type == nullptr) return nullptr;
    for (component_record* c = type->payload[0].component; c != nullptr; c = c->next)
        if (c->name != nullptr && std::string(c->name->text) == name) return c->type;
    return nullptr;
}

TEST_F(DirectiveApplication, DirectivesFiledAfterTheTypeAreAppliedInThePhase) {
    bool before_type = false;
    bool after_type = false;
    std::vector<record_view> records;
    directive_run run = apply("--<VYR.PDU M.A>--\nA ::= INTEGER\nB ::= INTEGER\n--<VYR.PDU M.B>--",
                              [&](module_list_cell* modules) {
                                  module_record* m = module_of(modules, "M");
                                  auto a = elements_of(assigned_type(m, "A"));
                                  auto b = elements_of(assigned_type(m, "B"));
                                  before_type = a.size() == 1 && gives(a[0], 0, DIR1_PDU);
                                  after_type = b.size() == 1 && gives(b[0], 0, DIR1_PDU);
                                  records = all_records();
                              });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_TRUE(before_type);
    EXPECT_TRUE(after_type);
    for (const record_view& r : records) {
        if (r.name == "PDU") {
            EXPECT_EQ(r.state, DIRECTIVE_APPLIED) << r.target;
        }
    }
}

TEST_F(DirectiveApplication, PduAppliesOnlyAtAnAssignmentsTop) {
    uint8_t state = 9;
    size_t wrappers = 9;
    directive_run run = apply("T ::= SEQUENCE { a INTEGER }\n--<VYR.PDU M.T.a>--", [&](module_list_cell* modules) {
        state = find_record(all_records(), "PDU", "M.T.a")->state;
        wrappers = elements_of(component_type(assigned_type(module_of(modules, "M"), "T"), "a")).size();
    });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(state, DIRECTIVE_NOT_APPLIED);
    EXPECT_EQ(wrappers, 0u);
}

TEST_F(DirectiveApplication, SchemaDirectivesBelowAnAssignmentAreNotForPdus) {
    directive_run run = apply("T ::= SEQUENCE { a INTEGER }\n--<VYR.XSD M.T.a>--\n--<VYR.DTD M.T.a>--\n"
                              "--<VYR.Stylesheet M.T.a>--");
    EXPECT_EQ(run.ids, (ids{"C1000W", "C0944W", "C0820W"}));
    EXPECT_NE(run.messages.find("XSD directive applied to a Type which is not a PDU: 'M.T.a'."), std::string::npos);
    bool applied = false;
    run = apply("T ::= SEQUENCE { a INTEGER }\n--<VYR.XSD M.T \"t.xsd\">--", [&](module_list_cell* modules) {
        auto elements = elements_of(assigned_type(module_of(modules, "M"), "T"));
        applied = elements.size() == 1 && gives(elements[0], 1, DIR2_XSD) &&
                  std::string(elements[0]->directive.xsd_file) == "t.xsd";
    });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_TRUE(applied);
}

TEST_F(DirectiveApplication, OneDeferDecodingWrapperForTwoDirectives) {
    size_t defer = 0;
    directive_run run =
        apply("T ::= SEQUENCE { a INTEGER }\n--<ASN1.DeferDecoding M.T>--\n--<ASN1.DeferDecoding M.T>--",
              [&](module_list_cell* modules) {
                  for (const constraint_node* e : elements_of(assigned_type(module_of(modules, "M"), "T")))
                      if (gives(e, 1, DIR2_DEFER_DECODING)) ++defer;
              });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(defer, 1u);
}

TEST_F(DirectiveApplication, TypenameOfAComponentOnlyForBuiltInStringReferences) {
    std::string ia5;
    size_t mine = 9;
    directive_run run = apply("MyType ::= INTEGER\nT ::= SEQUENCE { a IA5String, b MyType }\n"
                              "--<VYR.TYPENAME M.T.a \"A_c\">--\n--<VYR.TYPENAME M.T.b \"B_c\">--",
                              [&](module_list_cell* modules) {
                                  type_node* t = assigned_type(module_of(modules, "M"), "T");
                                  auto a = elements_of(component_type(t, "a"));
                                  if (a.size() == 1 && a[0]->operand[3].text != nullptr) ia5 = a[0]->operand[3].text;
                                  mine = elements_of(component_type(t, "b")).size();
                              });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(ia5, "A_c");
    EXPECT_EQ(mine, 0u);
}

TEST_F(DirectiveApplication, DirectivesOfAbsentModulesAreDropped) {
    directive_run run = apply("T ::= INTEGER\n--<VYR.PDU X.T>--\n--<ASN1.WorkingSet core X>--");
    EXPECT_EQ(run.ids, (ids{"C1290W", "C1290W"}));
    EXPECT_NE(run.messages.find("The directive 'VYR.PDU X.T' is ignored because it refers to the absent module 'X'."),
              std::string::npos)
        << run.messages;
    EXPECT_NE(run.messages.find("The directive 'ASN1.WorkingSet core X' is ignored"), std::string::npos)
        << run.messages;
}

TEST_F(DirectiveApplication, WrappersGoBelowOrdinaryConstraintsAndRetypeTheirValues) {
    bool below = false;
    directive_run run = apply("T ::= INTEGER (1..5)\n--<VYR.SHORT M.T>--", [&](module_list_cell* modules) {
        type_node* top = assigned_type(module_of(modules, "M"), "T");
        if (top == nullptr || top->form != FORM_CONSTRAINED || directives_of(top) != nullptr) return;
        type_node* wrapper = top->payload[1].type;
        const constraint_node* e = directives_of(wrapper);
        const constraint_node* range = top->payload[0].constraint;
        below = e != nullptr && gives(e, 0, DIR1_SHORT) && range->operand[0].endpoint->value->type == wrapper;
    });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_TRUE(below);
}

TEST_F(DirectiveApplication, TheEffectsOfVendorDirectives) {
    const constraint_node* e = nullptr;
    std::string path_text;
    std::string value_name;
    int32_t truncate = 0;
    directive_run run = apply("T ::= OCTET STRING\n--<VYR.PrintFunctionName M.T \"print_t\">--\n--<VYR.Truncate M.T 20>--\n"
                              "--<VYR.VALNAME M.T \"v_t\">--",
                              [&](module_list_cell* modules) {
                                  auto elements = elements_of(assigned_type(module_of(modules, "M"), "T"));
                                  for (const constraint_node* x : elements) {
                                      if (gives(x, 1, DIR2_PRINT_FUNCTION_NAME)) {
                                          e = x;
                                          path_text = x->directive.path_text != nullptr ? x->directive.path_text : "";
                                      }
                                      if (gives(x, 1, DIR2_TRUNCATE)) truncate = x->directive.numeric_value;
                                      if (x->directive.valname != nullptr) value_name = x->directive.valname;
                                  }
                              });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_NE(e, nullptr);
    EXPECT_EQ(path_text, "M.T");
    EXPECT_EQ(truncate, 20);
    EXPECT_EQ(value_name, "v_t");
}

TEST_F(DirectiveApplication, FuncnameNamesTheUserDefinedConstraint) {
    std::string function;
    directive_run run = apply("T ::= INTEGER (CONSTRAINED BY {})\n--<VYR.FUNCNAME M.T \"check_t\">--",
                              [&](module_list_cell* modules) {
                                  type_node* t = assigned_type(module_of(modules, "M"), "T");
                                  const constraint_node* user = t->payload[0].constraint;
                                  if (user->kind == CONSTRAINT_USER_DEFINED && user->operand[0].text != nullptr)
                                      function = user->operand[0].text;
                              });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(function, "check_t");
}

TEST_F(DirectiveApplication, ObjHandleReplacesExternal) {
    bool replaced = false;
    directive_run run = apply("T ::= EXTERNAL\n--<VYR.OBJHANDLE M.T>--", [&](module_list_cell* modules) {
        replaced = assigned_type(module_of(modules, "M"), "T") == predefined_external_encoded_objhandle;
    }, {"-zemulatecompiler", "-1990"});
    EXPECT_EQ(run.ids, ids{});
    EXPECT_TRUE(replaced);
}

TEST_F(DirectiveApplication, NicknamesOfValuesAndNamedNumbers) {
    std::string value;
    std::string enumeration;
    std::string module_nickname;
    uint32_t value_flags = 0;
    directive_run run = apply("--<ASN1.Nickname M.E.one uno>--\nE ::= ENUMERATED { one, two }\nv INTEGER ::= 5\n"
                              "--<ASN1.Nickname M.v vee>--\n--<VYR.NOVALUE M.v>--\n--<ASN1.Nickname M emm>--",
                              [&](module_list_cell* modules) {
                                  module_record* m = module_of(modules, "M");
                                  auto* v = static_cast<value_node*>(assigned_definition(m, "v"));
                                  if (const char* n = value_nickname(v)) value = n;
                                  value_flags = v->flags2;
                                  type_node* e = assigned_type(m, "E");
                                  for (named_number_cell* c = e->payload[0].named_numbers; c != nullptr; c = c->next)
                                      if (std::string(c->entry->name->text) == "one" && value_nickname(c->entry))
                                          enumeration = value_nickname(c->entry);
                                  if (m->attributes->nickname != nullptr) module_nickname = m->attributes->nickname;
                              });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(value, "vee");
    EXPECT_EQ(enumeration, "uno");
    EXPECT_EQ(module_nickname, "emm");
    EXPECT_NE(value_flags & VALUE_DIRECTIVE_NOVALUE, 0u);
}

TEST_F(DirectiveApplication, TypeFieldsOfObjectsTakeTheirDirectives) {
    std::string name;
    directive_run run = apply("C ::= CLASS { &id INTEGER UNIQUE, &Type }\nobj C ::= { &id 1, &Type BOOLEAN }\n"
                              "--<VYR.TYPENAME M.obj.Type \"Obj_type\">--",
                              [&](module_list_cell* modules) {
                                  auto* binding = static_cast<value_node*>(assigned_definition(module_of(modules, "M"), "obj"));
                                  value_node* object = binding->payload[0].value;
                                  for (named_value* s = object->payload[0].components; s != nullptr; s = s->next) {
                                      if (s->component == nullptr || std::string(s->component->name->text) != "&Type")
                                          continue;
                                      auto elements = elements_of(s->value->payload[0].type);
                                      if (elements.size() == 1 && elements[0]->operand[3].text != nullptr)
                                          name = elements[0]->operand[3].text;
                                  }
                              });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(name, "Obj_type");
}

// A module identifier written after the module's name must be the module's own.
TEST_F(DirectiveApplication, WorkingSetNamesTheModuleByItsIdentifier) {
    for (const char* written : {"{1 2 3}", "{1 2 4}", ""}) {
        SCOPED_TRACE(written);
        int member = -1;
        directive_run run = compile(std::string("M {1 2 3} DEFINITIONS ::= BEGIN\nT ::= INTEGER\n--<ASN1.WorkingSet core M ") +
                                        written + ">--\nEND\n",
                                    {}, [&](module_list_cell* modules) {
                                        member = module_of(modules, "M")->attributes->working_set;
                                    });
        EXPECT_EQ(run.ids, ids{});
        EXPECT_EQ(member, std::string(written) == "{1 2 4}" ? 0 : 1);
    }
}

TEST_F(DirectiveApplication, ModuleDirectivesAimedAtTheModule) {
    uint32_t word = 0;
    std::string header;
    uint8_t pdu_state = 9;
    uint8_t nullterm_state = 9;
    directive_run run = apply("T ::= INTEGER\n--<VYR.NOPDU M>--\n--<VYR.HeaderName M \"m.h\">--\n--<VYR.NULLTERM M>--",
                              [&](module_list_cell* modules) {
                                  module_attributes* a = module_of(modules, "M")->attributes;
                                  word = module_word(a, WORD_A);
                                  header = a->header_name != nullptr ? a->header_name : "";
                                  auto records = all_records();
                                  pdu_state = find_record(records, "NOPDU", "M")->state;
                                  nullterm_state = find_record(records, "NULLTERM", "M")->state;
                              });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(word & DIR1_PDU, 0u);
    EXPECT_NE(word & DIR1_NULLTERM, 0u);
    EXPECT_EQ(header, "m.h");
    EXPECT_EQ(pdu_state, DIRECTIVE_APPLIED);
    EXPECT_EQ(nullterm_state, DIRECTIVE_NOT_APPLIED); // left for the types
}

TEST_F(DirectiveApplication, WorkingSetModes) {
    struct row {
        const char* before; // directives before the module
        const char* body;
        std::vector<std::string> options;
        int32_t mode;
    } rows[] = {
        {"", "T ::= INTEGER", {}, WORKING_SET_PLAIN},
        {"", "T ::= INTEGER\n--<ASN1.PDU M.T>--", {}, WORKING_SET_ALL_MODULES},
        {"--<PDU>--\n", "T ::= INTEGER\n--<ASN1.PDU M.T>--", {}, WORKING_SET_PLAIN},
        {"", "T ::= INTEGER\n--<ASN1.PDU M.T>--", {"-root"}, WORKING_SET_DIRECTIVES},
        {"--<ROOT M>--\n", "T ::= INTEGER\n--<VYR.PDU M.T>--", {}, WORKING_SET_ROOT_DIRECTIVE},
        {"", "T ::= INTEGER\n--<ASN1.WorkingSet core M>--\n--<VYR.PDU M.T>--", {}, WORKING_SET_DIRECTIVES},
        {"", "T ::= INTEGER (CONSTRAINED BY { --<FUNCNAME \"f\">-- })\n--<ASN1.PDU M.T>--", {}, WORKING_SET_PLAIN},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.before) + r.body);
        int32_t mode = -1;
        directive_run run = apply(r.body, [&](module_list_cell*) { mode = directive_state.working_set_mode; }, r.options,
                                  r.before);
        EXPECT_TRUE(run.inspected) << run.messages;
        EXPECT_EQ(mode, r.mode);
    }
}

TEST_F(DirectiveApplication, UseThisIsAppliedInThePhaseOnly) {
    bool marked = false;
    std::string target;
    directive_run run = apply("A ::= SEQUENCE { x INTEGER }\n--<VYR.UseThis M.B M.A>--\nB ::= SEQUENCE { x INTEGER }",
                              [&](module_list_cell* modules) {
                                  auto elements = elements_of(assigned_type(module_of(modules, "M"), "B"));
                                  for (const constraint_node* e : elements)
                                      if (gives(e, 1, DIR2_USE_THIS)) {
                                          marked = true;
                                          target = path_to_text(e->directive.use_this_path, 0);
                                      }
                              });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_TRUE(marked);
    EXPECT_EQ(target, "M.A");
}

// The type of a parameterized reference's instance below its wrappers, or none.
type_node* instance_type(type_node* type) {
    while (type != nullptr && type->form == FORM_CONSTRAINED)
        type = type->payload[1].type;
    if (type == nullptr || type->form != FORM_PARAMETERIZED) return nullptr;
    return type->payload[0].type;
}

TEST_F(DirectiveApplication, DirectivesReachIntoParameterizedInstances) {
    std::string in_component;
    std::string in_assignment;
    std::string in_other_use;
    bool distinct = false;
    uint8_t component_state = 9;
    uint8_t assignment_state = 9;
    directive_run run = apply("P {X} ::= SEQUENCE { x X, y IA5String }\n"
                              "T ::= SEQUENCE { a P{INTEGER}, b P{INTEGER} }\n"
                              "U ::= P{BOOLEAN}\n"
                              "--<VYR.TYPENAME M.T.a.y \"Tay\">--\n"
                              "--<VYR.TYPENAME M.U.y \"Uy\">--",
                              [&](module_list_cell* modules) {
                                  module_record* m = module_of(modules, "M");
                                  type_node* a = instance_type(component_type(assigned_type(m, "T"), "a"));
                                  type_node* b = instance_type(component_type(assigned_type(m, "T"), "b"));
                                  type_node* u = instance_type(assigned_type(m, "U"));
                                  auto name_of = [](type_node* t) -> std::string {
                                      auto e = elements_of(t);
                                      if (e.size() != 1 || e[0]->operand[3].text == nullptr) return "none";
                                      return e[0]->operand[3].text;
                                  };
                                  distinct = a != nullptr && b != nullptr && a != b;
                                  if (a != nullptr) in_component = name_of(component_type(a, "y"));
                                  if (b != nullptr) in_other_use = name_of(component_type(b, "y"));
                                  if (u != nullptr) in_assignment = name_of(component_type(u, "y"));
                                  auto records = all_records();
                                  component_state = find_record(records, "TYPENAME", "M.T.a.y")->state;
                                  assignment_state = find_record(records, "TYPENAME", "M.U.y")->state;
                              });
    EXPECT_EQ(run.ids, ids{}) << run.messages;
    EXPECT_EQ(in_component, "Tay");
    EXPECT_EQ(in_assignment, "Uy");
    // The other use of the same instance has an expansion of its own, without the name.
    EXPECT_TRUE(distinct);
    EXPECT_EQ(in_other_use, "none");
    EXPECT_EQ(component_state, DIRECTIVE_APPLIED);
    EXPECT_EQ(assignment_state, DIRECTIVE_APPLIED);
}

// The uses of a parameterized type agree (and may share one instance) until a directive
// changes the instance of one of them; the old compatibility flag keeps them sharing.
TEST_F(DirectiveApplication, AnInstanceWithDirectivesKeepsItsExpansion) {
    struct row {
        const char* directive;
        bool old_sharing;
        int agree;
    };
    const row rows[] = {
        {"", false, 1},
        {"--<VYR.TYPENAME M.T.a.y \"Tay\">--", false, 0},
        {"--<VYR.TYPENAME M.T.a.y \"Tay\">--", true, 1},
        // Aimed at the use itself, above the instance: the instance is unchanged.
        {"--<VYR.TYPENAME M.T.a \"Ta\">--", false, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.directive);
        int agree = -1;
        directive_run run = apply(std::string("P {X} ::= SEQUENCE { x X, y IA5String }\n"
                                              "T ::= SEQUENCE { a P{INTEGER}, b P{INTEGER} }\n") +
                                      r.directive,
                                  [&](module_list_cell* modules) {
                                      type_node* a = component_type(assigned_type(module_of(modules, "M"), "T"), "a");
                                      while (a != nullptr && a->form == FORM_CONSTRAINED)
                                          a = a->payload[1].type;
                                      if (a == nullptr || a->form != FORM_PARAMETERIZED) return;
                                      instance_entry* entry = a->payload[1].assignment->instances;
                                      agree = entry != nullptr ? entry->all_uses_agree : -1;
                                  },
                                  r.old_sharing ? std::vector<std::string>{"-zemulatecompiler", "-zcompat",
                                                                           "v8.1.2ParamRefSharingWithDirectives"}
                                                : std::vector<std::string>{"-zemulatecompiler"});
        EXPECT_EQ(run.ids, ids{}) << run.messages;
        EXPECT_EQ(agree, r.agree);
    }
}

TEST_F(DirectiveApplication, DirectivesReachTheTypeOfAParameterizedValue) {
    std::string name = "unset";
    uint8_t state = 9;
    directive_run run = apply("v {INTEGER:n} SEQUENCE { a IA5String, b INTEGER } ::= { a \"x\", b n }\n"
                              "--<VYR.TYPENAME M.v.a \"Va\">--",
                              [&](module_list_cell* modules) {
                                  module_record* m = module_of(modules, "M");
                                  for (module_assignment* cell = m->assignments; cell != nullptr; cell = cell->next) {
                                      if (std::string(atom_text(cell->name)) != "v") continue;
                                      auto* assignment =
                                          static_cast<parameterized_assignment*>(cell->binding->definition);
                                      auto e = elements_of(component_type(assignment->governor, "a"));
                                      name = e.size() == 1 && e[0]->operand[3].text != nullptr ? e[0]->operand[3].text
                                                                                               : "none";
                                  }
                                  state = find_record(all_records(), "TYPENAME", "M.v.a")->state;
                              });
    EXPECT_EQ(run.ids, ids{}) << run.messages;
    EXPECT_EQ(name, "Va");
    EXPECT_EQ(state, DIRECTIVE_APPLIED);
}

// Directives aimed inside a parameterized type reach each of its instances once: those
// read before the parameterized type through the copy of its type, those read after it
// in the phase.
TEST_F(DirectiveApplication, DirectivesAimedInsideAParameterizedTypeReachItsInstances) {
    struct row {
        const char* before;
        const char* after;
    };
    const row rows[] = {
        {"--<VYR.TYPENAME M.P.y \"Py\">--\n", ""},
        {"", "\n--<VYR.TYPENAME M.P.y \"Py\">--"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.before) + r.after);
        std::vector<size_t> counts;
        std::vector<std::string> names;
        directive_run run =
            apply(std::string(r.before) +
                      "T ::= SEQUENCE { a P{INTEGER} }\nP {X} ::= SEQUENCE { x X, y IA5String }\nU ::= P{BOOLEAN}" +
                      r.after,
                  [&](module_list_cell* modules) {
                      module_record* m = module_of(modules, "M");
                      for (type_node* t : {instance_type(component_type(assigned_type(m, "T"), "a")),
                                           instance_type(assigned_type(m, "U"))}) {
                          auto e = elements_of(component_type(t, "y"));
                          counts.push_back(e.size());
                          names.push_back(e.size() == 1 && e[0]->operand[3].text != nullptr ? e[0]->operand[3].text
                                                                                            : "none");
                      }
                  });
        EXPECT_EQ(run.ids, ids{}) << run.messages;
        EXPECT_EQ(counts, (std::vector<size_t>{1, 1}));
        EXPECT_EQ(names, (std::vector<std::string>{"Py", "Py"}));
    }
}

// A part of a parameterized type that does not depend on its parameters may be shared by
// the instances: a directive aimed at it through one use must not reach the others.
TEST_F(DirectiveApplication, ADirectiveThroughOneUseLeavesTheSharedPartsOfOthers) {
    std::vector<std::string> names;
    directive_run run = apply("P {X} ::= SEQUENCE { x X, s SEQUENCE { y IA5String } }\n"
                              "T ::= SEQUENCE { a P{INTEGER}, b P{INTEGER} }\n"
                              "--<VYR.TYPENAME M.T.a.s.y \"Tasy\">--",
                              [&](module_list_cell* modules) {
                                  module_record* m = module_of(modules, "M");
                                  type_node* t = assigned_type(m, "T");
                                  for (const char* use : {"a", "b"}) {
                                      type_node* s = component_type(instance_type(component_type(t, use)), "s");
                                      auto e = elements_of(component_type(s, "y"));
                                      names.push_back(e.size() == 1 && e[0]->operand[3].text != nullptr
                                                          ? e[0]->operand[3].text
                                                          : e.empty() ? "none" : "several");
                                  }
                                  module_assignment* cell = m->assignments;
                                  while (cell != nullptr && std::string(atom_text(cell->name)) != "P")
                                      cell = cell->next;
                                  auto* assignment = static_cast<parameterized_assignment*>(cell->binding->definition);
                                  type_node* own = component_type(assignment->right_side, "s");
                                  names.push_back(elements_of(component_type(own, "y")).empty() ? "none" : "named");
                              });
    EXPECT_EQ(run.ids, ids{}) << run.messages;
    EXPECT_EQ(names, (std::vector<std::string>{"Tasy", "none", "none"}));
}

TEST_F(DirectiveApplication, UserFieldOrRemoveAtAPath) {
    bool at_path = false;
    bool in_wrapper = false;
    bool plain = true;
    directive_run run = apply("T ::= OCTET STRING --<USERFIELD>--\nU ::= INTEGER\nV ::= INTEGER\n--<VYR.USERFIELD M.U>--",
                              [&](module_list_cell* modules) {
                                  module_record* m = module_of(modules, "M");
                                  def_path path{m->name, nullptr};
                                  path_push(&path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name("T"), 0);
                                  in_wrapper = type_has_userfield_or_remove(assigned_type(m, "T"), &path);
                                  path_pop(&path);
                                  path_push(&path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name("V"), 0);
                                  plain = type_has_userfield_or_remove(assigned_type(m, "V"), &path);
                                  path_pop(&path);
                                  path_push(&path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name("U"), 0);
                                  // The directive aimed at U is applied: its record stays at the path.
                                  at_path = type_has_userfield_or_remove(nullptr, &path);
                                  path_pop(&path);
                              });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_TRUE(in_wrapper);
    EXPECT_TRUE(at_path);
    EXPECT_FALSE(plain);
}

TEST_F(DirectiveApplication, TheIndexPassMarksTheIndexesOfModuleLevelItems) {
    static std::vector<std::string>* names = nullptr;
    for (bool split : {false, true}) {
        SCOPED_TRACE(split);
        std::vector<std::string> reserved;
        names = &reserved;
        uint8_t marks[3] = {9, 9, 9};
        uint8_t state = 9;
        directive_run run = apply("T ::= INTEGER\nv INTEGER ::= 1\n--<VYR.TypeIndex M.v 7>--\n"
                                  "--<VYR.TYPENAME M.T \"t_c\">--",
                                  [&](module_list_cell*) {
                                      set_flag(flag::splitForSharing, split);
                                      uint8_t* types = nullptr;
                                      uint8_t* sets = nullptr;
                                      index_pass_prepare(3, 0, &types, &sets,
                                                         [](const char* n) { names->push_back(n); });
                                      marks[0] = types[7];
                                      marks[1] = types[6];
                                      marks[2] = sets[7];
                                      state = find_record(all_records(), "TypeIndex", "M.v")->state;
                                  });
        EXPECT_TRUE(run.inspected) << run.messages;
        EXPECT_EQ(reserved, std::vector<std::string>{"t_c"});
        EXPECT_EQ(marks[0], split ? 2 : 0);
        EXPECT_EQ(marks[1], 0);
        EXPECT_EQ(marks[2], 0);
        // A value takes no index: the directive stays for the pass, which consumes it.
        EXPECT_EQ(state, split ? DIRECTIVE_INDEXED : DIRECTIVE_NOT_APPLIED);
    }
    names = nullptr;
}

} // namespace
