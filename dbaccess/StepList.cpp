/*
 * Builds lists of database steps and converts single steps to and from flat text fields. The
 * adding methods fill just the Step members their kind uses, and Open hands out set numbers in
 * advance, so later steps can name a set that does not exist until the list runs. StepFields and
 * TakeStep are mirror images: a change to the words, order or number of fields in one needs the
 * same change in the other. ParseSteps walks a sequence of steps, each preceded by its field
 * count, which StepFields itself does not write.
 */
#include "dbaccess/StepList.h"

#include <limits>
#include <type_traits>

#include "dbaccess/WireCodec.h"
#include "dbaccess/WireCommands.h"

namespace varnly::dbaccess {

namespace {

// A number argument that also fits `Number`.
template <typename Number>
bool ParseNumber(const std::string& text, Number& out) {
    // The text is read as long long first and narrowed only after the range check, so `out` keeps
    // its old value on failure. "-1" is thus refused for a size_t but accepted for a signed type.
    long long value = 0;
    if (!WireCodec::ArgumentNumber(text, value)) {
        return false;
    }
    // Unsigned types are tested for sign alone: comparing a signed value with an unsigned maximum
    // would convert the signed one first.
    if constexpr (std::is_signed_v<Number>) {
        if (value < std::numeric_limits<Number>::min() ||
            value > std::numeric_limits<Number>::max()) {
            return false;
        }
    } else if (value < 0) {
        return false;
    }
    out = static_cast<Number>(value);
    return true;
}

void PutConditions(const Conditions& where, std::vector<std::string>& out) {
    for (const Condition& condition : where) {
        // Just the value goes through DataText. A framing byte in the column or operator stays as
        // it is, and BuildRequest then refuses the request.
        out.insert(out.end(),
                   {condition.column, condition.op, WireCodec::DataText(condition.value)});
    }
}

// The conditions in fields [first, end): column, operator and value each.
bool TakeConditions(const std::vector<std::string>& fields, size_t first, size_t end,
                    Conditions& where) {
    // The subtraction is unsigned, so `first` must not exceed `end`; the count checks in TakeStep
    // see to that. Six fields make two conditions, none make an empty list, and four are refused.
    if ((end - first) % 3 != 0) {
        return false;
    }
    for (size_t i = first; i < end; i += 3) {
        where.push_back({fields[i], fields[i + 1], fields[i + 2]});
    }
    return true;
}

// The step in fields [first, end), the word at `first`.
std::optional<Step> TakeStep(const std::vector<std::string>& fields, size_t first, size_t end) {
    // Needs at least one field, which ParseSteps ensures by refusing a count of 0. Each branch
    // checks the count before it reads arguments, so a known word with the wrong count ends in the
    // last branch like an unknown word.
    const std::string& word = fields[first];
    const size_t count = end - first;
    Step step;
    if (word == wire::kStepOpen && count >= 2) {
        step.kind = Step::Kind::kOpen;
        step.table = fields[first + 1];
        if (!TakeConditions(fields, first + 2, end, step.where)) {
            return std::nullopt;
        }
    } else if (word == wire::kStepAddRow && count >= 2 && count % 2 == 0) {
        // The count includes the word and the set number, so it is even when columns and values
        // pair up: two columns give 1 + 1 + 4 = 6, and 2 means a row without fields.
        step.kind = Step::Kind::kAddRow;
        if (!ParseNumber(fields[first + 1], step.set)) {
            return std::nullopt;
        }
        for (size_t i = first + 2; i < end; i += 2) {
            step.fields.emplace_back(fields[i], fields[i + 1]);
        }
    } else if (word == wire::kStepUpdate && count == 2) {
        step.kind = Step::Kind::kUpdate;
        if (!ParseNumber(fields[first + 1], step.set)) {
            return std::nullopt;
        }
    } else if (word == wire::kStepAddToField && count >= 4) {
        step.kind = Step::Kind::kAddToField;
        step.table = fields[first + 1];
        step.field = fields[first + 2];
        if (!ParseNumber(fields[first + 3], step.delta) ||
            !TakeConditions(fields, first + 4, end, step.where)) {
            return std::nullopt;
        }
    } else if (word == wire::kStepEndGroup && count == 1) {
        step.kind = Step::Kind::kEndGroup;
    } else if (word == wire::kStepLookUp && count >= 5) {
        // Word, table, column and value take four fields, so five is the least that names a column
        // to return.
        step.kind = Step::Kind::kLookUp;
        step.table = fields[first + 1];
        step.column = fields[first + 2];
        step.value = fields[first + 3];
        step.columns.assign(fields.begin() + static_cast<std::ptrdiff_t>(first + 4),
                            fields.begin() + static_cast<std::ptrdiff_t>(end));
    } else {
        return std::nullopt;
    }
    return step;
}

}  // namespace

// A look-up of three columns gives 4: the found mark and three values.
size_t Step::ResultCount() const {
    switch (kind) {
        case Kind::kLookUp:
            return 1 + columns.size();
        case Kind::kAddToField:
            return 1;
        default:
            return 0;
    }
}

// The index returned is also the step's place in StepOutcome::results, as the runner adds one
// entry for each step that succeeds.
size_t StepList::Add(Step step) {
    steps_.push_back(std::move(step));
    return steps_.size() - 1;
}

// The number is raised before it is returned, so the first set is 1 and 0 stays free to mean no
// set. It must match the order in which the runner opens sets, so each kOpen step has to be added
// through here.
int StepList::Open(std::string table, Conditions where) {
    Step step;
    step.kind = Step::Kind::kOpen;
    step.table = std::move(table);
    step.where = std::move(where);
    Add(std::move(step));
    return ++sets_;
}

size_t StepList::AddRow(int set, FieldValues fields) {
    Step step;
    step.kind = Step::Kind::kAddRow;
    step.set = set;
    step.fields = std::move(fields);
    return Add(std::move(step));
}

size_t StepList::Update(int set) {
    Step step;
    step.kind = Step::Kind::kUpdate;
    step.set = set;
    return Add(std::move(step));
}

size_t StepList::AddToField(std::string table, Conditions where, std::string field,
                            long long delta) {
    Step step;
    step.kind = Step::Kind::kAddToField;
    step.table = std::move(table);
    step.where = std::move(where);
    step.field = std::move(field);
    step.delta = delta;
    return Add(std::move(step));
}

size_t StepList::LookUp(std::string table, std::string column, std::string value,
                        std::vector<std::string> columns) {
    Step step;
    step.kind = Step::Kind::kLookUp;
    step.table = std::move(table);
    step.column = std::move(column);
    step.value = std::move(value);
    step.columns = std::move(columns);
    return Add(std::move(step));
}

size_t StepList::EndGroup() {
    Step step;
    step.kind = Step::Kind::kEndGroup;
    return Add(std::move(step));
}

// Parts of varying length, such as conditions and columns, come last: they carry no count of their
// own, and TakeStep works out their size from the step's total.
std::vector<std::string> StepFields(const Step& step) {
    std::vector<std::string> out;
    switch (step.kind) {
        case Step::Kind::kOpen:
            out = {std::string(wire::kStepOpen), step.table};
            PutConditions(step.where, out);
            break;
        case Step::Kind::kAddRow:
            out = {std::string(wire::kStepAddRow), std::to_string(step.set)};
            for (const auto& [column, value] : step.fields) {
                out.insert(out.end(), {column, WireCodec::DataText(value)});
            }
            break;
        case Step::Kind::kUpdate:
            out = {std::string(wire::kStepUpdate), std::to_string(step.set)};
            break;
        case Step::Kind::kAddToField:
            out = {std::string(wire::kStepAddToField), step.table, step.field,
                   std::to_string(step.delta)};
            PutConditions(step.where, out);
            break;
        case Step::Kind::kLookUp:
            out = {std::string(wire::kStepLookUp), step.table, step.column,
                   WireCodec::DataText(step.value)};
            out.insert(out.end(), step.columns.begin(), step.columns.end());
            break;
        case Step::Kind::kEndGroup:
            out = {std::string(wire::kStepEndGroup)};
            break;
    }
    return out;
}

// Example: "2", the update word, "1", "1", the end-group word. Read from 0, the count 2 takes
// fields 1 and 2 and moves `at` to 3; the count 1 there takes field 4 and moves `at` to 5, the
// end. A `first` at or past the end gives an empty list, not a failure.
std::optional<std::vector<Step>> ParseSteps(const std::vector<std::string>& fields,
                                            size_t first) {
    std::vector<Step> steps;
    size_t at = first;
    while (at < fields.size()) {
        size_t count = 0;
        // Since `at` is below the size, the subtraction cannot wrap, whereas adding a huge count
        // to `at` could.
        if (!ParseNumber(fields[at], count) || count == 0 || count > fields.size() - at - 1) {
            return std::nullopt;
        }
        std::optional<Step> step = TakeStep(fields, at + 1, at + 1 + count);
        // One malformed step discards those already read, so the caller gets the whole list or
        // nothing.
        if (!step) {
            return std::nullopt;
        }
        steps.push_back(std::move(*step));
        at += 1 + count;
    }
    return steps;
}

}  // namespace varnly::dbaccess
