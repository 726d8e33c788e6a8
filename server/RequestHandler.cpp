/*
 * Answers one text request at a time by running it against the storage engine. Handle splits the
 * request into a command word and its fields, finds the word in kCommands, has Arguments check the
 * fields against the entry's pattern, and then calls the entry's function. That function returns
 * the reply fields, or nothing for a failure, and Handle puts the echoed word in front. Step lists
 * bypass the table, because a list may stretch over several requests and its runner is kept in
 * steps_ between them.
 */
#include "server/RequestHandler.h"

#include <climits>
#include <optional>
#include <vector>

#include "dbaccess/BatchOperations.h"
#include "dbaccess/StepList.h"
#include "dbaccess/StepRunner.h"
#include "dbaccess/WireCodec.h"
#include "dbaccess/WireCommands.h"

namespace varnly::server {

namespace {

namespace wire = dbaccess::wire;
using dbaccess::WireCodec;
using engine::StorageEngine;
using Fields = std::vector<std::string>;

constexpr std::string_view kOk = "OK";
// An unknown command word is echoed, cut to this length.
constexpr size_t kMaxEchoLength = 64;

// The arguments of one request after their types were checked.
class Arguments {
public:
    // Match has to succeed before Int is used, since it fills ints_. The accessors do no bounds
    // check, so a command may only use positions its pattern guarantees or that it has compared
    // with Count().
    explicit Arguments(Fields fields) : fields_(std::move(fields)) {}

    // Checks the count and the ints against a pattern of 'I' (int) and 'T'
    // (text), one letter per argument; a pattern ending in '*' takes any
    // number of further texts in place of the '*'.
    bool Match(std::string_view pattern) {
        // With "IT*" the star is dropped and at least two fields are needed; without a star the
        // count must be exact.
        const bool more = !pattern.empty() && pattern.back() == '*';
        if (more) {
            pattern.remove_suffix(1);
        }
        if (more ? fields_.size() < pattern.size() : fields_.size() != pattern.size()) {
            return false;
        }
        // There is one slot per field, texts included, so that Int(i) and Text(i) share the same
        // index. The slot of a text stays 0.
        ints_.assign(fields_.size(), 0);
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] == 'I' && !ParseInt(fields_[i], ints_[i])) {
                return false;
            }
        }
        return true;
    }
    int Int(size_t i) const { return ints_[i]; }
    const char* Text(size_t i) const { return fields_[i].c_str(); }
    size_t Count() const { return fields_.size(); }
    const std::string& String(size_t i) const { return fields_[i]; }

private:
    static bool ParseInt(const std::string& text, int& out) {
        long long value = 0;
        // The number is read into a wider type first, so that a value such as 2147483648 is
        // refused instead of wrapping to a negative int.
        if (!WireCodec::ArgumentNumber(text, value) || value < INT_MIN || value > INT_MAX) {
            return false;
        }
        out = static_cast<int>(value);
        return true;
    }

    Fields fields_;
    std::vector<int> ints_;
};

// The fields after the echo; nullopt means FAILED.
using Result = std::optional<Fields>;

// Engine calls report success as non-zero; a zero becomes an empty result, which Handle turns into
// the FAILED reply.
Result Status(int ok) { return ok ? Result(Fields{std::string(kOk)}) : std::nullopt; }

// Used where the engine's return value is itself the answer: a 0 is sent as OK with 0, not as a
// failure.
Result Answer(int value) { return Fields{std::string(kOk), std::to_string(value)}; }

// Here success and value are separate, so a count of 0 is still told apart from a failed call.
Result Counted(int ok, int value) { return ok ? Answer(value) : std::nullopt; }

Result Text(int ok, std::string text) {
    return ok ? Result(Fields{std::string(kOk), std::move(text)}) : std::nullopt;
}

// The column and value pairs after the id; nothing when a column has no value.
std::optional<dbaccess::FieldValues> FieldPairs(const Arguments& a) {
    // The id plus whole pairs makes an odd count: 5 fields are an id and two pairs, while 4 leave
    // a column without its value.
    if (a.Count() % 2 != 1) {
        return std::nullopt;
    }
    dbaccess::FieldValues fields;
    // Pairs keep the order of the request, and a column named twice is passed on twice.
    for (size_t i = 1; i < a.Count(); i += 2) {
        fields.emplace_back(a.String(i), a.String(i + 1));
    }
    return fields;
}

// One table row per command. The functions capture nothing, which lets them be stored as plain
// function pointers; all they work with comes from the engine and the checked arguments.
struct Command {
    std::string_view word;
    std::string_view reply_word;  // empty: the word itself
    std::string_view pattern;
    Result (*run)(StorageEngine& engine, const Arguments& a);
};

// Handle takes the first entry whose word matches. A pattern and its function must be changed
// together: an Int(i) needs an 'I' at position i, otherwise it reads 0 without any error.
const Command kCommands[] = {
    {wire::kGetLastErrorText, {}, "",
     [](StorageEngine& e, const Arguments&) -> Result {
         std::string text;
         // The text is sent without a leading OK, as are the new id of CreateRecordset and the
         // fields of GetLocationInformation. Adding one would shift the fields a client reads.
         return e.GetLastErrorText(text) ? Result(Fields{text}) : std::nullopt;
     }},
    {wire::kCreateRecordset, {}, "",
     [](StorageEngine& e, const Arguments&) -> Result {
         int id = 0;
         return e.CreateRecordset(id) ? Result(Fields{std::to_string(id)}) : std::nullopt;
     }},
    {wire::kOpen, {}, "IT",
     [](StorageEngine& e, const Arguments& a) { return Status(e.RecordsetOpen(a.Int(0), a.Text(1))); }},
    {wire::kClose, {}, "I",
     [](StorageEngine& e, const Arguments& a) { return Status(e.RecordsetClose(a.Int(0))); }},
    {wire::kAddFilterColumn, {}, "ITTTII",
     [](StorageEngine& e, const Arguments& a) {
         return Status(e.RecordsetAddFilterColumn(a.Int(0), a.Text(1), a.Text(2), a.Text(3),
                                                  a.Int(4), a.Int(5)));
     }},
    {wire::kIsConnected, {}, "I",
     [](StorageEngine& e, const Arguments& a) { return Answer(e.RecordsetIsConnected(a.Int(0))); }},
    {wire::kLockCurrentRow, {}, "I",
     [](StorageEngine& e, const Arguments& a) { return Status(e.RecordsetLockCurrentRecord(a.Int(0))); }},
    {wire::kUnlockCurrentRow, {}, "I",
     [](StorageEngine& e, const Arguments& a) { return Status(e.RecordsetUnlockCurrentRecord(a.Int(0))); }},
    {wire::kLockAll, {}, "I",
     [](StorageEngine& e, const Arguments& a) { return Status(e.RecordsetLockAll(a.Int(0))); }},
    {wire::kUnlockAll, {}, "I",
     [](StorageEngine& e, const Arguments& a) { return Status(e.RecordsetUnlockAll(a.Int(0))); }},
    {wire::kGetLastError, wire::kGetLastErrorReply, "I",
     [](StorageEngine& e, const Arguments& a) {
         std::string text;
         // The call stands in its own statement because function arguments have no fixed order of
         // evaluation: inside the Text call, the string could be moved out before the engine had
         // filled it.
         const int ok = e.RecordsetGetLastError(a.Int(0), text);
         return Text(ok, std::move(text));
     }},
    {wire::kCanBookmark, {}, "I",
     [](StorageEngine& e, const Arguments& a) { return Answer(e.RecordsetCanBookmark(a.Int(0))); }},
    {wire::kSetBookmark, {}, "II",
     [](StorageEngine& e, const Arguments& a) { return Status(e.RecordsetSetBookmark(a.Int(0), a.Int(1))); }},
    {wire::kGetBookmark, {}, "I",
     [](StorageEngine& e, const Arguments& a) {
         int bookmark = 0;
         // Called first for the same reason: Counted takes the value by copy, which might
         // otherwise be made before the engine sets it.
         const int ok = e.RecordsetGetBookmark(a.Int(0), bookmark);
         return Counted(ok, bookmark);
     }},
    {wire::kGetRowCount, {}, "I",
     [](StorageEngine& e, const Arguments& a) {
         int count = 0;
         const int ok = e.RecordsetGetRowCount(a.Int(0), count);
         return Counted(ok, count);
     }},
    {wire::kGetSelectedRowCount, {}, "I",
     [](StorageEngine& e, const Arguments& a) {
         int count = 0;
         const int ok = e.RecordsetGetSelectedRowCount(a.Int(0), count);
         return Counted(ok, count);
     }},
    {wire::kAddRow, {}, "I",
     [](StorageEngine& e, const Arguments& a) { return Status(e.RecordsetAddRow(a.Int(0))); }},
    {wire::kSetFieldValue, {}, "ITT",
     [](StorageEngine& e, const Arguments& a) {
         return Status(e.RecordsetSetFieldValue(a.Int(0), a.Text(1), a.Text(2)));
     }},
    {wire::kGetFieldValue, {}, "IT",
     [](StorageEngine& e, const Arguments& a) {
         std::string value;
         const int ok = e.RecordsetGetFieldValue(a.Int(0), a.Text(1), value);
         return Text(ok, std::move(value));
     }},
    {wire::kUpdate, {}, "I",
     [](StorageEngine& e, const Arguments& a) { return Status(e.RecordsetUpdate(a.Int(0))); }},
    {wire::kDeleteCurrentRow, {}, "I",
     [](StorageEngine& e, const Arguments& a) {
         // The engine hands back a direction through this variable, but the reply carries only
         // success or failure.
         int direction = 0;
         return Status(e.RecordsetDeleteCurrentRow(a.Int(0), direction));
     }},
    {wire::kDeleteAll, {}, "I",
     [](StorageEngine& e, const Arguments& a) { return Status(e.RecordsetDeleteAll(a.Int(0))); }},
    {wire::kMoveFirst, {}, "I",
     [](StorageEngine& e, const Arguments& a) { return Status(e.RecordsetMoveFirst(a.Int(0))); }},
    {wire::kMoveNext, {}, "I",
     [](StorageEngine& e, const Arguments& a) { return Status(e.RecordsetMoveNext(a.Int(0))); }},
    {wire::kMovePrev, {}, "I",
     [](StorageEngine& e, const Arguments& a) { return Status(e.RecordsetMovePrev(a.Int(0))); }},
    {wire::kMoveLast, {}, "I",
     [](StorageEngine& e, const Arguments& a) { return Status(e.RecordsetMoveLast(a.Int(0))); }},
    {wire::kFindRow, {}, "ITT",
     [](StorageEngine& e, const Arguments& a) {
         return Status(e.RecordsetFindRow(a.Int(0), a.Text(1), a.Text(2)));
     }},
    {wire::kSort, {}, "ITI",
     [](StorageEngine& e, const Arguments& a) {
         return Status(e.RecordsetSort(a.Int(0), a.Text(1), a.Int(2)));
     }},
    {wire::kGetLocationInformation, {}, "",
     [](StorageEngine& e, const Arguments&) -> Result {
         engine::LocationInformation info;
         if (!e.GetLocationInformation(info)) {
             return std::nullopt;
         }
         return Fields{info.company_name, info.address, info.city,  info.state,
                       info.zip_code,     info.telephone, info.fax, info.email};
     }},
    {wire::kSetLocationInformation, {}, "TTTTTTTT",
     [](StorageEngine& e, const Arguments& a) {
         const engine::LocationInformation info{a.Text(0), a.Text(1), a.Text(2), a.Text(3),
                                                a.Text(4), a.Text(5), a.Text(6), a.Text(7)};
         return Status(e.SetLocationInformation(info));
     }},
    {wire::kBeginCommitGroup, {}, "",
     [](StorageEngine& e, const Arguments&) { return Status(e.BeginCommitGroup()); }},
    {wire::kEndCommitGroup, {}, "",
     [](StorageEngine& e, const Arguments&) { return Status(e.EndCommitGroup()); }},
    {wire::kSelectRow, {}, "II",
     [](StorageEngine& e, const Arguments& a) { return Status(e.RecordsetSelectRow(a.Int(0), a.Int(1))); }},
    {wire::kDeselectRow, {}, "II",
     [](StorageEngine& e, const Arguments& a) { return Status(e.RecordsetDeselectRow(a.Int(0), a.Int(1))); }},
    {wire::kSelectRowsRange, {}, "III",
     [](StorageEngine& e, const Arguments& a) {
         return Status(e.RecordsetSelectRowsRange(a.Int(0), a.Int(1), a.Int(2)));
     }},
    {wire::kIsRowSelected, {}, "II",
     [](StorageEngine& e, const Arguments& a) { return Answer(e.RecordsetIsRowSelected(a.Int(0), a.Int(1))); }},
    {wire::kSetFields, {}, "IT*",
     [](StorageEngine& e, const Arguments& a) -> Result {
         // The pattern asks for at least one text after the id and FieldPairs for whole pairs, so
         // the shortest accepted request has one column and its value.
         const auto fields = FieldPairs(a);
         return fields ? Status(dbaccess::SetFields(e, a.Int(0), *fields)) : std::nullopt;
     }},
    {wire::kAddRowWithFields, {}, "I*",
     [](StorageEngine& e, const Arguments& a) -> Result {
         // Unlike SetFields, an id alone passes here, giving a row added with an empty field list.
         const auto fields = FieldPairs(a);
         return fields ? Status(dbaccess::AddRowWithFields(e, a.Int(0), *fields)) : std::nullopt;
     }},
    {wire::kLookUpFields, {}, "TTTT*",
     [](StorageEngine& e, const Arguments& a) -> Result {
         std::vector<std::string> columns;
         // The first three texts go to the lookup itself; the rest are the wanted columns. The
         // pattern's fourth T ensures there is at least one.
         for (size_t i = 3; i < a.Count(); ++i) {
             columns.push_back(a.String(i));
         }
         std::vector<std::string> values;
         if (!dbaccess::LookUpFields(e, a.String(0), a.String(1), a.String(2), columns, values)) {
             return std::nullopt;
         }
         // OK goes in front only after the lookup has succeeded, so values holds nothing but
         // column values until then.
         values.insert(values.begin(), std::string(kOk));
         return values;
     }},
    {wire::kAddToField, {}, "TTIT*",
     [](StorageEngine& e, const Arguments& a) -> Result {
         // The pattern guarantees at least four fields, so the unsigned subtraction cannot wrap.
         // Together with this check it means one whole condition or more: 6 or 9 fields pass, 4 or
         // 5 do not.
         if ((a.Count() - 3) % 3 != 0) {
             return std::nullopt;  // a condition without its operator or value
         }
         dbaccess::Conditions where;
         for (size_t i = 3; i < a.Count(); i += 3) {
             where.push_back({a.String(i), a.String(i + 1), a.String(i + 2)});
         }
         std::string stored;
         // The amount to add is the int at position 2, and the text the call leaves in stored is
         // returned to the client.
         const int ok = dbaccess::AddToField(e, a.String(0), where, a.String(1), a.Int(2), stored);
         return Text(ok, std::move(stored));
     }},
};

// Compares without regard to case for the letters a to z only, independent of the locale; other
// bytes must be equal.
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

// Empty pieces are kept, since an empty text is a valid argument and dropping it would shift those
// behind it. An empty request gives one empty field, so the result always has a front element.
Fields SplitExactly(std::string_view request) {
    Fields fields;
    size_t start = 0;
    while (true) {
        const size_t end = request.find(WireCodec::kSeparator, start);
        fields.emplace_back(request.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return fields;
        }
        start = end + 1;
    }
}

std::string Failed(std::string_view echo) {
    return WireCodec::BuildReply(echo, {std::string(wire::kFailed)});
}

}  // namespace

RequestHandler::RequestHandler(engine::StorageEngine& engine) : engine_(engine) {}

RequestHandler::~RequestHandler() = default;

// Runs one portion of a step list. The first argument is "1" when more portions follow and "0" for
// the last; the steps start at the second. The runner is taken out of steps_ at once and put back
// only at the end, so every early return drops it.
std::string RequestHandler::RunSteps(const Fields& arguments) {
    // A malformed request runs nothing and ends any list under way.
    std::unique_ptr<dbaccess::StepRunner> runner = std::move(steps_);
    const bool more = !arguments.empty() && arguments.front() == "1";
    if (arguments.empty() || (!more && arguments.front() != "0")) {
        return Failed(wire::kRunSteps);
    }
    const std::optional<std::vector<dbaccess::Step>> steps = dbaccess::ParseSteps(arguments, 1);
    if (!steps) {
        return Failed(wire::kRunSteps);
    }
    // A portion that follows a successful "1" continues with the same runner and whatever state it
    // holds; otherwise a new list begins here.
    if (!runner) {
        runner = std::make_unique<dbaccess::StepRunner>(engine_);
    }
    dbaccess::StepOutcome outcome;
    const bool ran = runner->Run(*steps, outcome);
    // A list that stops at a failed step is still answered with OK: the client learns of it from
    // the number of steps done and the error text. FAILED is kept for requests that could not be
    // parsed.
    Fields reply{std::string(kOk), std::to_string(outcome.done), outcome.error};
    // The results of the steps are laid end to end without a count, so the reader must know how
    // many fields each step yields.
    for (Fields& results : outcome.results) {
        reply.insert(reply.end(), std::make_move_iterator(results.begin()),
                     std::make_move_iterator(results.end()));
    }
    // The runner is kept only if this portion succeeded and another is announced. After a failure
    // the next portion would start with a new runner, so a client should not send the rest of that
    // list.
    if (ran && more) {
        steps_ = std::move(runner);
    }
    return WireCodec::BuildReply(wire::kRunSteps, reply);
}

std::string RequestHandler::Handle(std::string_view request) {
    Fields fields = SplitExactly(request);
    // The word is moved out before its field is erased, so that argument 0 is the first field
    // behind the command word.
    const std::string word = std::move(fields.front());
    fields.erase(fields.begin());
    if (SameWord(word, wire::kRunSteps)) {
        return RunSteps(fields);
    }
    for (const Command& command : kCommands) {
        if (!SameWord(word, command.word)) {
            continue;
        }
        // The echo is spelled as in the table, whatever case the client used, and some commands
        // answer under a different word.
        const std::string_view echo = command.reply_word.empty() ? command.word : command.reply_word;
        // The fields are moved away here, which is fine inside the loop because a matching entry
        // always returns.
        Arguments arguments(std::move(fields));
        if (!arguments.Match(command.pattern)) {
            return Failed(echo);
        }
        const Result result = command.run(engine_, arguments);
        return result ? WireCodec::BuildReply(echo, *result) : Failed(echo);
    }
    // No entry matched, so the client's own word is sent back, shortened to keep the reply small
    // however long the request was.
    return Failed(std::string_view(word).substr(0, kMaxEchoLength));
}

}  // namespace varnly::server
