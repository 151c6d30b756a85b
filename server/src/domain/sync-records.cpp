// Field tables of the records a plain upload may carry.
#include "domain/sync-records.h"

#include <string>

namespace vespane::server {

namespace {
// The value types a field may have. A new kind needs its case in has_kind().
enum class Kind { kText, kDate, kBoolean, kInteger, kTextList };

// One row of the tables below. A row is what lets a field through: checked_record() copies listed
// names and drops the others.
struct Field {
    const char* name;
    Kind kind;
};

// The order of rows decides which wrong field is reported first when a record has several.
constexpr Field kObservationFields[] = {
    {"id", Kind::kInteger},           {"date", Kind::kDate},
    {"bleeding", Kind::kText},        {"brown", Kind::kBoolean},
    {"mucusStretch", Kind::kText},    {"mucusCharacteristics", Kind::kTextList},
    {"frequency", Kind::kText},       {"isPeakDay", Kind::kBoolean},
    {"isCycleStart", Kind::kBoolean}, {"stampOverride", Kind::kText},
    {"intercourse", Kind::kBoolean},  {"notes", Kind::kText},
    {"stamp", Kind::kText},           {"cycleId", Kind::kInteger},
    {"updatedAt", Kind::kText},
};

constexpr Field kCycleFields[] = {
    {"id", Kind::kInteger},     {"startDate", Kind::kDate}, {"endDate", Kind::kDate},
    {"length", Kind::kInteger}, {"peakDay", Kind::kDate},
};

constexpr Field kSettingsFields[] = {
    {"id", Kind::kInteger},
    {"defaultView", Kind::kText},
    {"theme", Kind::kText},
    {"bipDescription", Kind::kText},
};

// Checks the shape alone: ten bytes, dashes at places 4 and 7, digits elsewhere. "2025-01-05"
// passes and "2025-1-5" fails on its length; month and day are not held against a calendar.
bool is_date_key(const nlohmann::json& value) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

bool has_kind(const nlohmann::json& value, Kind kind) {
    switch (kind) {
        case Kind::kText:
            return value.is_string();
        case Kind::kDate:
            return is_date_key(value);
        case Kind::kBoolean:
            return value.is_boolean();
        // True for signed and unsigned integers; a number written as 3.0 is parsed as floating
        // point and refused.
        case Kind::kInteger:
            return value.is_number_integer();
        case Kind::kTextList:
            // An empty list passes; one item that is not a string refuses the whole list.
            if (!value.is_array()) return false;
            for (const auto& item : value)
                if (!item.is_string()) return false;
            return true;
    }
    return false;
}

// Rebuilds one record by walking the field table, not the input, so unknown names are never looked
// at. `required` may be null when no field is mandatory. `what` opens the error text, as in
// "Invalid request: each observation needs a date".
template <size_t N>
Result<nlohmann::json> checked_record(const nlohmann::json& record, const Field (&fields)[N],
                                      const char* what, const char* required) {
    std::string prefix = std::string("Invalid request: ") + what;
    if (!record.is_object()) return Error{prefix + " must be an object"};
    nlohmann::json out = nlohmann::json::object();
    for (const Field& field : fields) {
        auto it = record.find(field.name);
        // Null counts as missing: the field is left out and its type is not checked.
        if (it == record.end() || it->is_null()) continue;
        if (!has_kind(*it, field.kind)) return Error{prefix + " has an invalid " + field.name};
        out[field.name] = *it;
    }
    // Tested on the rebuilt record, so a required field sent as null is refused like one that is
    // absent.
    if (required && !out.contains(required)) return Error{prefix + " needs a " + required};
    return out;
}

// Applies checked_record() to each item and stops at the first error, so a list is taken whole or
// not at all. The caller must have made sure that `body` has `name`, since at() throws otherwise.
template <size_t N>
Result<nlohmann::json> checked_list(const nlohmann::json& body, const char* name,
                                    const Field (&fields)[N], const char* what,
                                    const char* required) {
    const nlohmann::json& list = body.at(name);
    if (!list.is_array()) return Error{std::string("Invalid request: ") + name + " must be a list"};
    nlohmann::json out = nlohmann::json::array();
    for (const auto& record : list) {
        auto checked = checked_record(record, fields, what, required);
        if (!checked) return checked.error();
        out.push_back(std::move(checked).value());
    }
    return out;
}
}  // namespace

// Builds a new object section by section and leaves `body` as it was. A section missing from the
// body stays missing from the result, also for observations. The first error ends the check, in
// the order observations, cycles, settings.
Result<nlohmann::json> checked_plain_upload(const nlohmann::json& body) {
    nlohmann::json out = nlohmann::json::object();
    if (body.contains("observations")) {
        auto observations =
            checked_list(body, "observations", kObservationFields, "each observation", "date");
        if (!observations) return observations.error();
        out["observations"] = std::move(observations).value();
    }
    if (body.contains("cycles")) {
        auto cycles = checked_list(body, "cycles", kCycleFields, "each cycle", "startDate");
        if (!cycles) return cycles.error();
        out["cycles"] = std::move(cycles).value();
    }
    if (auto it = body.find("settings"); it != body.end()) {
        if (it->is_null()) {
            // Null is kept as a value of its own, apart from a missing key. The two lists have no
            // such case: null there fails as not being a list.
            out["settings"] = nullptr;
        } else if (!it->is_object()) {
            return Error{"Invalid request: settings must be an object or null"};
        } else {
            auto settings = checked_record(*it, kSettingsFields, "settings", nullptr);
            if (!settings) return settings.error();
            out["settings"] = std::move(settings).value();
        }
    }
    return out;
}

}  // namespace vespane::server
