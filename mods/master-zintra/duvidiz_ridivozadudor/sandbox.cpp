// A run of a player's program: a fresh state whose allocator refuses more than the memory
// limit, a count hook that stops it past its instruction budget or deadline, and an environment
// of exactly the listed functions; what the run leaves is taken out with bounded size and depth.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "mods/master-zintra/duvidiz_ridivozadudor/sandbox_context.hpp"
#include "platform/settings.hpp"

namespace mods::ridivozadudor {

using platform::Value;

namespace {

constexpr int hook_interval = 1000;

void* capped_alloc(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
    auto& c = *static_cast<RunContext*>(ud);
    if (nsize == 0) {
        std::free(ptr);
        c.used -= osize;
        return nullptr;
    }
    if (nsize > osize && c.used - osize + nsize > c.cap) return nullptr;
    // Large blocks come from costly work (long strings made, joined or rewritten) that can run
    // between two counts of the hook: a run past its time gets none.
    if (nsize >= 4096 && nsize > osize && c.timed && zintra::RunClock::now() > c.deadline) {
        c.out_of_time = true;
        return nullptr;
    }
    void* block = std::realloc(ptr, nsize);
    if (!block) return nullptr;
    c.used = c.used - osize + nsize;
    return block;
}

void count_hook(lua_State* L, lua_Debug*) {
    RunContext& c = context_of(L);
    c.instructions += hook_interval;
    if (c.instructions > c.limits->instructions) luaL_error(L, "The program took too many steps");
    check_deadline(L);
}

// Taking values out of a run: functions and other values that cannot be kept are left out, and
// so is a table met again on its own path; deeper nesting and more entries than the limits
// allow mark the result as cut short.
struct Taking {
    int max_depth;
    std::size_t max_entries;
    std::size_t max_bytes;
    std::size_t entries = 0;
    std::size_t bytes = 0;
    bool cut = false;
    const void* path[64] = {};
    int depth = 0;
};

Value take(lua_State* L, int index, Taking& t) {
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN: return Value(lua_toboolean(L, index) != 0);
        case LUA_TNUMBER: {
            const double n = lua_tonumber(L, index);
            return std::isfinite(n) ? Value(n) : Value();
        }
        case LUA_TSTRING: {
            std::size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            t.bytes += len;
            if (t.bytes > t.max_bytes) {
                t.cut = true;
                return {};
            }
            return Value(std::string(s, len));
        }
        case LUA_TTABLE: break;
        default: return {};
    }
    const void* self = lua_topointer(L, index);
    for (int i = 0; i < t.depth; ++i)
        if (t.path[i] == self) return {};
    if (t.depth >= t.max_depth || t.depth >= 64) {
        t.cut = true;
        return {};
    }
    t.path[t.depth++] = self;
    Value table = Value::table();
    lua_checkstack(L, 3);
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        const int top = lua_gettop(L);
        if (++t.entries > t.max_entries) {
            t.cut = true;
            lua_pop(L, 2);
            break;
        }
        Value key = take(L, top - 1, t);
        Value value = take(L, top, t);
        lua_pop(L, 1);
        if (!key.is_nil() && !value.is_nil()) table.set(key, std::move(value));
    }
    --t.depth;
    return table;
}

void push(lua_State* L, const Value& value, int depth) {
    luaL_checkstack(L, 4, "The memory is nested too deeply");
    switch (value.kind()) {
        case Value::Kind::nil: lua_pushnil(L); return;
        case Value::Kind::boolean: lua_pushboolean(L, value.as_bool()); return;
        case Value::Kind::number: lua_pushnumber(L, value.as_number()); return;
        case Value::Kind::text: lua_pushlstring(L, value.as_text().data(), value.as_text().size()); return;
        case Value::Kind::table: break;
    }
    if (depth > 64) luaL_error(L, "The memory is nested too deeply");
    lua_newtable(L);
    for (const auto& [k, v] : value.entries()) {
        push(L, k, depth + 1);
        push(L, v, depth + 1);
        lua_rawset(L, -3);
    }
}

void push_ports(lua_State* L, const zintra::ports::PortStates& p) {
    lua_createtable(L, 0, 4);
    const std::pair<const char*, bool> ports[] = {{"a", p.a}, {"b", p.b}, {"c", p.c}, {"d", p.d}};
    for (const auto& [name, on] : ports) {
        lua_pushboolean(L, on);
        lua_setfield(L, -2, name);
    }
}

bool name_like(std::string_view text) {
    if (text.empty() || text == "nil" || text == "true" || text == "false") return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!letter && !(c >= '0' && c <= '9' && i > 0)) return false;
    }
    return true;
}

// The readable text that print writes, built within its limits and marked where it is cut: a
// string that does not fit ends in ... after its shown part, a table with more entries than
// shown ends in ..., and one nested deeper than shown reads {...}. Values that cannot be kept
// (functions, a table met again on its own path) are left out, as in the memory.
class PrintText {
public:
    PrintText(lua_State* L, std::size_t chars, std::size_t entries) : L_(L), chars_(chars), entries_(entries) {}

    std::string take(int index) {
        if (!shown(index)) out_ = "nil";
        else append(index);
        return std::move(out_);
    }

private:
    static constexpr int max_depth = 4;

    bool full() const { return out_.size() >= chars_; }

    bool shown(int index) const {
        switch (lua_type(L_, index)) {
            case LUA_TBOOLEAN:
            case LUA_TSTRING: return true;
            case LUA_TNUMBER: return std::isfinite(lua_tonumber(L_, index));
            case LUA_TTABLE: break;
            default: return false;
        }
        const void* self = lua_topointer(L_, index);
        return std::find(path_.begin(), path_.end(), self) == path_.end();
    }

    static std::optional<Value> key_of(lua_State* L, int index) {
        switch (lua_type(L, index)) {
            case LUA_TBOOLEAN: return Value(lua_toboolean(L, index) != 0);
            case LUA_TNUMBER: return Value(lua_tonumber(L, index));
            case LUA_TSTRING: {
                std::size_t len = 0;
                const char* s = lua_tolstring(L, index, &len);
                return Value(std::string(s, len));
            }
            default: return std::nullopt;
        }
    }

    void push_key(const Value& key) {
        if (key.is_boolean()) lua_pushboolean(L_, key.as_bool());
        else if (key.is_number()) lua_pushnumber(L_, key.as_number());
        else lua_pushlstring(L_, key.as_text().data(), key.as_text().size());
    }

    void append(int index) {
        switch (lua_type(L_, index)) {
            case LUA_TBOOLEAN: out_ += lua_toboolean(L_, index) ? "true" : "false"; return;
            case LUA_TNUMBER: out_ += platform::debug_text(Value(lua_tonumber(L_, index))); return;
            case LUA_TSTRING: {
                std::size_t len = 0;
                const char* s = lua_tolstring(L_, index, &len);
                const std::size_t room = full() ? 0 : chars_ - out_.size();
                out_ += platform::debug_text(Value(std::string(s, std::min(len, room))));
                if (len > room) out_ += "...";
                return;
            }
            default: break;
        }
        if (static_cast<int>(path_.size()) >= max_depth) {
            out_ += "{...}";
            return;
        }
        append_table(index);
    }

    void append_table(int index) {
        luaL_checkstack(L_, 6, "The value is nested too deeply");
        path_.push_back(lua_topointer(L_, index));
        // The entries shown, at most the entries left to show; each key once more to tell a cut.
        std::vector<Value> keys;
        bool more = false;
        lua_pushnil(L_);
        while (lua_next(L_, index) != 0) {
            const int top = lua_gettop(L_);
            const auto key = key_of(L_, top - 1);
            if (key && shown(top)) {
                if (taken_ >= entries_) {
                    more = true;
                    lua_pop(L_, 2);
                    break;
                }
                ++taken_;
                keys.push_back(*key);
            }
            lua_pop(L_, 1);
        }
        std::sort(keys.begin(), keys.end());
        std::size_t array_size = 0;
        for (const Value& key : keys)
            if (key.is_number() && key.as_number() == static_cast<double>(array_size + 1)) ++array_size;
        const auto in_array = [&](const Value& key) {
            return key.is_number() && key.as_number() >= 1 && key.as_number() <= static_cast<double>(array_size) &&
                   key.as_number() == std::floor(key.as_number());
        };
        out_ += '{';
        bool first = true;
        for (const bool array_part : {true, false}) {
            for (const Value& key : keys) {
                if (in_array(key) != array_part) continue;
                if (full()) {
                    more = true;
                    break;
                }
                if (!first) out_ += ", ";
                first = false;
                if (!array_part) {
                    if (key.is_text() && name_like(key.as_text())) out_ += key.as_text();
                    else out_ += "[" + platform::debug_text(key) + "]";
                    out_ += " = ";
                }
                push_key(key);
                lua_rawget(L_, index);
                append(lua_gettop(L_));
                lua_pop(L_, 1);
            }
        }
        if (more) out_ += first ? "..." : ", ...";
        out_ += '}';
        path_.pop_back();
    }

    lua_State* L_;
    std::size_t chars_;
    std::size_t entries_;
    std::size_t taken_ = 0;
    std::vector<const void*> path_;
    std::string out_;
};

int safe_print(lua_State* L) {
    check_deadline(L);
    RunContext& c = context_of(L);
    if (c.prints >= c.limits->print_lines || !c.input->print) return 0;
    ++c.prints;
    lua_settop(L, 1);
    std::string line = PrintText(L, c.limits->print_chars, 64).take(1);
    if (line.size() > c.limits->print_chars) line = line.substr(0, c.limits->print_chars) + "...";
    c.input->print(line);
    return 0;
}

// The error handler of a run: an error raised inside a library function named in the registry's
// "library" table is given that function's name where the message has "?", and the position of
// the program's line that called into the library where it has none (a function called back by
// another, as gsub and sort do).
int name_library_error(lua_State* L) {
    if (!lua_isstring(L, 1)) return 1;
    lua_Debug ar;
    if (!lua_getstack(L, 1, &ar) || !lua_getinfo(L, "f", &ar)) return 1;
    lua_getfield(L, LUA_REGISTRYINDEX, "library");
    lua_pushvalue(L, -2);
    lua_rawget(L, -2);
    if (!lua_isstring(L, -1)) {
        lua_settop(L, 1);
        return 1;
    }
    const std::string name = lua_tostring(L, -1);
    std::string message = lua_tostring(L, 1);
    if (const auto at = message.find("'?'"); at != std::string::npos) message.replace(at, 3, "'" + name + "'");
    lua_Debug caller;
    if (lua_getstack(L, 2, &caller) && lua_getinfo(L, "l", &caller) && caller.currentline <= 0) {
        for (int level = 3; lua_getstack(L, level, &caller); ++level) {
            lua_getinfo(L, "Sl", &caller);
            if (caller.currentline > 0) {
                message = std::string(caller.short_src) + ":" + std::to_string(caller.currentline) + ": " + message;
                break;
            }
        }
    }
    lua_settop(L, 0);
    lua_pushlstring(L, message.data(), message.size());
    return 1;
}

// Records the functions of the table at the top under "<prefix>.<name>" in the registry's
// "library" table, which is at `names`.
void name_functions(lua_State* L, int names, const char* prefix) {
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (lua_iscfunction(L, -1) && lua_type(L, -2) == LUA_TSTRING) {
            lua_pushvalue(L, -1);
            lua_pushfstring(L, "%s%s%s", prefix, *prefix ? "." : "", lua_tostring(L, -3));
            lua_rawset(L, names);
        }
        lua_pop(L, 1);
    }
}

int interrupt(lua_State* L) {
    check_deadline(L);
    RunContext& c = context_of(L);
    if (lua_type(L, 1) != LUA_TNUMBER) return 0;
    const double time = lua_tonumber(L, 1);
    if (!std::isfinite(time)) return 0;
    if (++c.interrupts > c.limits->interrupts)
        return luaL_error(L, "Too many interrupts in one run (at most %d)", c.limits->interrupts);
    Taking t{c.limits->depth, 256, 4096};
    const Value iid = take(L, 2, t);
    if (c.input->interrupt) c.input->interrupt(time, iid);
    return 0;
}

void open_library(lua_State* L, lua_CFunction open, const char* name) {
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

// Copies the named fields of the table at `from` into the table at the top.
void copy_fields(lua_State* L, int from, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        lua_getfield(L, from, name);
        lua_setfield(L, -2, name);
    }
}

int setup_and_run(lua_State* L) {
    RunContext& c = *static_cast<RunContext*>(lua_touserdata(L, 1));
    const RunInput& in = *c.input;
    // The libraries go into the state's own globals, which the program never sees.
    open_library(L, luaopen_base, "");
    open_library(L, luaopen_string, LUA_STRLIBNAME);
    open_library(L, luaopen_table, LUA_TABLIBNAME);
    open_library(L, luaopen_math, LUA_MATHLIBNAME);

    lua_newtable(L);  // the environment
    const int env = lua_gettop(L);
    lua_pushcfunction(L, safe_print);
    lua_setfield(L, env, "print");
    push_ports(L, in.pin);
    lua_setfield(L, env, "pin");
    push_ports(L, in.port);
    lua_setfield(L, env, "port");
    lua_pushcfunction(L, interrupt);
    lua_setfield(L, env, "interrupt");
    push(L, in.mem.is_table() ? in.mem : Value::table(), 0);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, "mem");
    lua_setfield(L, env, "mem");
    copy_fields(L, LUA_GLOBALSINDEX, {"tostring", "tonumber"});
    lua_pushinteger(L, in.heat);
    lua_setfield(L, env, "heat");
    lua_pushinteger(L, in.heat_max);
    lua_setfield(L, env, "heat_max");

    lua_getglobal(L, LUA_STRLIBNAME);
    lua_newtable(L);
    copy_fields(L, -2, {"byte", "char", "format", "len", "lower", "upper", "reverse", "sub"});
    add_bounded_string_functions(L);
    // Method calls on strings reach this table and nothing else.
    lua_pushliteral(L, "");
    lua_getmetatable(L, -1);
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 2);
    lua_setfield(L, env, "string");
    lua_pop(L, 1);

    lua_getglobal(L, LUA_MATHLIBNAME);
    lua_newtable(L);
    copy_fields(L, -2, {"abs",   "acos", "asin",  "atan",   "atan2", "ceil", "cos",   "cosh", "deg", "exp",
                        "floor", "fmod", "frexp", "huge",   "ldexp", "log",  "log10", "max",  "min", "modf",
                        "pi",    "pow",  "rad",   "random", "sin",   "sinh", "sqrt",  "tan",  "tanh"});
    lua_setfield(L, env, "math");
    lua_pop(L, 1);

    lua_getglobal(L, LUA_TABLIBNAME);
    lua_newtable(L);
    copy_fields(L, -2, {"insert", "maxn", "remove", "sort"});
    lua_setfield(L, env, "table");
    lua_pop(L, 1);

    push(L, in.event, 0);
    lua_setfield(L, env, "event");

    lua_newtable(L);
    const int names = lua_gettop(L);
    lua_pushvalue(L, env);
    name_functions(L, names, "");
    lua_pop(L, 1);
    for (const char* lib : {"string", "math", "table"}) {
        lua_getfield(L, env, lib);
        name_functions(L, names, lib);
        lua_pop(L, 1);
    }
    lua_setfield(L, LUA_REGISTRYINDEX, "library");
    lua_pushvalue(L, env);
    lua_setfield(L, LUA_REGISTRYINDEX, "env");

    // Text only: a precompiled chunk is refused before the loader sees it.
    if (!in.code.empty() && in.code[0] == LUA_SIGNATURE[0]) return luaL_error(L, "%s", binary_code_message);
    lua_pushcfunction(L, name_library_error);
    const int handler = lua_gettop(L);
    if (luaL_loadbuffer(L, in.code.data(), in.code.size(), "=code") != 0) return lua_error(L);
    lua_pushvalue(L, env);
    lua_setfenv(L, -2);
    lua_sethook(L, count_hook, LUA_MASKCOUNT, hook_interval);
    if (lua_pcall(L, 0, 0, handler) != 0) return lua_error(L);
    lua_sethook(L, nullptr, 0, 0);
    return 0;
}

bool truthy_field(lua_State* L, int table, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, table);
    const bool on = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return on;
}

}  // namespace

RunOutput run_program(const RunInput& input, const Limits& limits) {
    RunOutput out;
    RunContext c;
    c.limits = &limits;
    c.input = &input;
    c.cap = limits.memory;
    c.deadline = zintra::RunClock::now() +
                 std::chrono::duration_cast<zintra::RunClock::duration>(std::chrono::duration<double>(limits.seconds));
    lua_State* L = lua_newstate(capped_alloc, &c);
    if (!L) {
        out.error = "not enough memory";
        return out;
    }
    c.timed = true;
    const int status = lua_cpcall(L, setup_and_run, &c);
    c.timed = false;
    c.cap = std::numeric_limits<std::size_t>::max();  // what follows only reads what the run left
    if (status != 0) {
        const char* message = lua_tostring(L, -1);
        out.error = c.out_of_time ? "The program ran too long" : message ? message : "(error object is not a string)";
    } else {
        lua_getfield(L, LUA_REGISTRYINDEX, "env");
        const int env = lua_gettop(L);
        lua_pushliteral(L, "port");
        lua_rawget(L, env);
        if (lua_istable(L, -1)) {
            const int port = lua_gettop(L);
            out.port = zintra::ports::PortStates{truthy_field(L, port, "a"), truthy_field(L, port, "b"),
                                                 truthy_field(L, port, "c"), truthy_field(L, port, "d")};
        }
        lua_getfield(L, LUA_REGISTRYINDEX, "mem");
        Taking t{limits.depth, limits.entries, limits.mem};
        out.mem = take(L, lua_gettop(L), t);
        if (t.cut) out.error = "The memory is too large to keep";
    }
    lua_close(L);
    return out;
}

}  // namespace mods::ridivozadudor
