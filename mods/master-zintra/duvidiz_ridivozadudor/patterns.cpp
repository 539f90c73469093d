// The string functions a program can make costly, bounded: string.rep by the size of its
// result, and the pattern functions by the length of their subject and by the steps and
// nesting of their matcher, which counts every step against the run's budget.
#include <cctype>
#include <cstring>

#include "mods/master-zintra/duvidiz_ridivozadudor/sandbox_context.hpp"

namespace mods::ridivozadudor {

namespace {

constexpr int max_captures = 32;
constexpr int max_depth = 200;
constexpr int cap_unfinished = -1;
constexpr int cap_position = -2;
constexpr const char* specials = "^$*+?.([%-";

struct MatchState {
    const char* src_init;
    const char* src_end;
    const char* p_end;
    lua_State* L;
    int level;
    int depth;
    struct {
        const char* init;
        std::ptrdiff_t len;
    } capture[max_captures];
};

void count_steps(MatchState* ms, long steps) {
    RunContext& c = context_of(ms->L);
    c.pattern_steps += steps;
    if (c.pattern_steps > c.limits->pattern_steps) luaL_error(ms->L, "The pattern is too complex");
    if ((c.pattern_steps & 0xfff) < steps) check_deadline(ms->L);
}

bool class_matches(int c, int cl) {
    bool res;
    switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    case 'z': res = c == 0; break;
    default: return cl == c;
    }
    return std::isupper(cl) ? !res : res;
}

// p points at "[", end at its closing "]".
bool set_matches(int c, const char* p, const char* end) {
    bool sig = true;
    ++p;
    if (*p == '^') {
        sig = false;
        ++p;
    }
    while (p < end) {
        if (*p == '%' && p + 1 < end) {
            if (class_matches(c, static_cast<unsigned char>(p[1]))) return sig;
            p += 2;
        } else if (p + 2 < end && p[1] == '-') {
            if (static_cast<unsigned char>(p[0]) <= c && c <= static_cast<unsigned char>(p[2])) return sig;
            p += 3;
        } else {
            if (static_cast<unsigned char>(*p) == c) return sig;
            ++p;
        }
    }
    return !sig;
}

// Just after the single-character class at p.
const char* class_end(MatchState* ms, const char* p) {
    const char c = *p++;
    if (c == '%') {
        if (p >= ms->p_end) luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    }
    if (c == '[') {
        if (p < ms->p_end && *p == '^') ++p;
        do {
            if (p >= ms->p_end) luaL_error(ms->L, "malformed pattern (missing ']')");
            if (*p++ == '%' && p < ms->p_end) ++p;
        } while (p >= ms->p_end || *p != ']');
        return p + 1;
    }
    return p;
}

bool single_match(MatchState* ms, const char* s, const char* p, const char* ep) {
    if (s >= ms->src_end) return false;
    const int c = static_cast<unsigned char>(*s);
    switch (*p) {
    case '.': return true;
    case '%': return class_matches(c, static_cast<unsigned char>(p[1]));
    case '[': return set_matches(c, p, ep - 1);
    default: return static_cast<unsigned char>(*p) == c;
    }
}

const char* match(MatchState* ms, const char* s, const char* p);

struct Depth {
    MatchState* ms;
    explicit Depth(MatchState* m) : ms(m) {
        if (++ms->depth > max_depth) luaL_error(ms->L, "The pattern is too complex");
    }
    ~Depth() { --ms->depth; }
};

const char* start_capture(MatchState* ms, const char* s, const char* p, int what) {
    if (ms->level >= max_captures) luaL_error(ms->L, "too many captures");
    ms->capture[ms->level].init = s;
    ms->capture[ms->level].len = what;
    ms->level++;
    const char* res = match(ms, s, p);
    if (!res) ms->level--;
    return res;
}

const char* end_capture(MatchState* ms, const char* s, const char* p) {
    int l = -1;
    for (int i = ms->level - 1; i >= 0; --i)
        if (ms->capture[i].len == cap_unfinished) {
            l = i;
            break;
        }
    if (l < 0) luaL_error(ms->L, "invalid pattern capture");
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = match(ms, s, p);
    if (!res) ms->capture[l].len = cap_unfinished;
    return res;
}

const char* match_balance(MatchState* ms, const char* s, const char* p) {
    if (p + 1 >= ms->p_end) luaL_error(ms->L, "unbalanced pattern");
    if (s >= ms->src_end || *s != *p) return nullptr;
    const char* start = s;
    int cont = 1;
    while (++s < ms->src_end) {
        if (*s == p[1]) {
            if (--cont == 0) {
                count_steps(ms, s - start);
                return s + 1;
            }
        } else if (*s == *p) {
            ++cont;
        }
    }
    count_steps(ms, s - start);
    return nullptr;
}

const char* match_capture(MatchState* ms, const char* s, int l) {
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == cap_unfinished) luaL_error(ms->L, "invalid capture index");
    const std::size_t len = static_cast<std::size_t>(ms->capture[l].len);
    if (static_cast<std::size_t>(ms->src_end - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0)
        return s + len;
    return nullptr;
}

const char* max_expand(MatchState* ms, const char* s, const char* p, const char* ep) {
    std::ptrdiff_t i = 0;
    while (single_match(ms, s + i, p, ep)) ++i;
    count_steps(ms, i);
    while (i >= 0) {
        if (const char* res = match(ms, s + i, ep + 1)) return res;
        --i;
    }
    return nullptr;
}

const char* min_expand(MatchState* ms, const char* s, const char* p, const char* ep) {
    while (true) {
        if (const char* res = match(ms, s, ep + 1)) return res;
        if (!single_match(ms, s, p, ep)) return nullptr;
        ++s;
    }
}

const char* match(MatchState* ms, const char* s, const char* p) {
    const Depth depth(ms);
    while (true) {
        count_steps(ms, 1);
        if (p == ms->p_end) return s;
        switch (*p) {
        case '(':
            if (p + 1 < ms->p_end && p[1] == ')') return start_capture(ms, s, p + 2, cap_position);
            return start_capture(ms, s, p + 1, cap_unfinished);
        case ')': return end_capture(ms, s, p + 1);
        case '$':
            if (p + 1 == ms->p_end) return s == ms->src_end ? s : nullptr;
            break;
        case '%':
            if (p + 1 < ms->p_end && p[1] == 'b') {
                s = match_balance(ms, s, p + 2);
                if (!s) return nullptr;
                p += 4;
                continue;
            }
            if (p + 1 < ms->p_end && p[1] == 'f') {
                p += 2;
                if (p >= ms->p_end || *p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                const char* ep = class_end(ms, p);
                const int prev = s == ms->src_init ? 0 : static_cast<unsigned char>(s[-1]);
                const int cur = s < ms->src_end ? static_cast<unsigned char>(*s) : 0;
                if (set_matches(prev, p, ep - 1) || !set_matches(cur, p, ep - 1)) return nullptr;
                p = ep;
                continue;
            }
            if (p + 1 < ms->p_end && std::isdigit(static_cast<unsigned char>(p[1]))) {
                s = match_capture(ms, s, static_cast<unsigned char>(p[1]));
                if (!s) return nullptr;
                p += 2;
                continue;
            }
            break;
        default: break;
        }
        const char* ep = class_end(ms, p);
        const bool m = single_match(ms, s, p, ep);
        if (ep < ms->p_end) {
            switch (*ep) {
            case '?':
                if (m)
                    if (const char* res = match(ms, s + 1, ep + 1)) return res;
                p = ep + 1;
                continue;
            case '*': return max_expand(ms, s, p, ep);
            case '+': return m ? max_expand(ms, s + 1, p, ep) : nullptr;
            case '-': return min_expand(ms, s, p, ep);
            default: break;
            }
        }
        if (!m) return nullptr;
        ++s;
        p = ep;
    }
}

void push_onecapture(MatchState* ms, int i, const char* s, const char* e) {
    if (i >= ms->level) {
        if (i != 0) luaL_error(ms->L, "invalid capture index");
        lua_pushlstring(ms->L, s, static_cast<std::size_t>(e - s));
        return;
    }
    const auto len = ms->capture[i].len;
    if (len == cap_unfinished) luaL_error(ms->L, "unfinished capture");
    if (len == cap_position) lua_pushinteger(ms->L, ms->capture[i].init - ms->src_init + 1);
    else lua_pushlstring(ms->L, ms->capture[i].init, static_cast<std::size_t>(len));
}

int push_captures(MatchState* ms, const char* s, const char* e) {
    const int n = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, n, "too many captures");
    for (int i = 0; i < n; ++i) push_onecapture(ms, i, s, e);
    return n;
}

const char* subject(lua_State* L, int arg, std::size_t* len) {
    const char* s = luaL_checklstring(L, arg, len);
    if (*len > context_of(L).limits->pattern_subject) luaL_error(L, "The string is too long for a pattern");
    return s;
}

void start(MatchState* ms, lua_State* L, const char* s, std::size_t ls, const char* p, std::size_t lp) {
    ms->L = L;
    ms->src_init = s;
    ms->src_end = s + ls;
    ms->p_end = p + lp;
    ms->level = 0;
    ms->depth = 0;
}

std::ptrdiff_t start_index(std::ptrdiff_t pos, std::size_t len) {
    if (pos < 0) pos += static_cast<std::ptrdiff_t>(len) + 1;
    return pos >= 0 ? pos : 0;
}

int find_aux(lua_State* L, bool find) {
    std::size_t ls, lp;
    const char* s = subject(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    std::ptrdiff_t init = start_index(luaL_optinteger(L, 3, 1), ls) - 1;
    if (init < 0) init = 0;
    if (static_cast<std::size_t>(init) > ls) init = static_cast<std::ptrdiff_t>(ls);
    if (find && (lua_toboolean(L, 4) || !std::strpbrk(p, specials))) {
        // A plain search, in linear time.
        const void* found = memmem(s + init, ls - static_cast<std::size_t>(init), p, lp);
        if (found) {
            const auto at = static_cast<const char*>(found) - s;
            lua_pushinteger(L, at + 1);
            lua_pushinteger(L, static_cast<lua_Integer>(at + static_cast<std::ptrdiff_t>(lp)));
            return 2;
        }
        lua_pushnil(L);
        return 1;
    }
    MatchState ms;
    const bool anchor = lp > 0 && *p == '^';
    if (anchor) ++p, --lp;
    start(&ms, L, s, ls, p, lp);
    const char* s1 = s + init;
    do {
        ms.level = 0;
        if (const char* e = match(&ms, s1, p)) {
            if (find) {
                lua_pushinteger(L, s1 - s + 1);
                lua_pushinteger(L, e - s);
                return push_captures(&ms, nullptr, nullptr) + 2;
            }
            return push_captures(&ms, s1, e);
        }
    } while (s1++ < ms.src_end && !anchor);
    lua_pushnil(L);
    return 1;
}

int bounded_find(lua_State* L) { return find_aux(L, true); }
int bounded_match(lua_State* L) { return find_aux(L, false); }

int gmatch_step(lua_State* L) {
    std::size_t ls, lp;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tolstring(L, lua_upvalueindex(2), &lp);
    MatchState ms;
    start(&ms, L, s, ls, p, lp);
    for (const char* src = s + lua_tointeger(L, lua_upvalueindex(3)); src <= ms.src_end; ++src) {
        ms.level = 0;
        if (const char* e = match(&ms, src, p)) {
            lua_Integer next = e - s;
            if (e == src) ++next;  // an empty match moves on by one
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return push_captures(&ms, src, e);
        }
    }
    return 0;
}

int bounded_gmatch(lua_State* L) {
    std::size_t ls;
    subject(L, 1, &ls);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, gmatch_step, 3);
    return 1;
}

void add_s(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    std::size_t l;
    const char* news = lua_tolstring(ms->L, 3, &l);
    for (std::size_t i = 0; i < l; ++i) {
        if (news[i] != '%') {
            luaL_addchar(b, news[i]);
            continue;
        }
        ++i;
        if (i >= l || !std::isdigit(static_cast<unsigned char>(news[i]))) {
            if (i < l) luaL_addchar(b, news[i]);
        } else if (news[i] == '0') {
            luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
        } else {
            push_onecapture(ms, news[i] - '1', s, e);
            luaL_addvalue(b);
        }
    }
}

void add_value(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    lua_State* L = ms->L;
    switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING: add_s(ms, b, s, e); return;
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int n = push_captures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        push_onecapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default: break;
    }
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<std::size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int bounded_gsub(lua_State* L) {
    std::size_t ls, lp;
    const char* src = subject(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const int tr = lua_type(L, 3);
    const lua_Integer max_s = luaL_optinteger(L, 4, static_cast<lua_Integer>(ls) + 1);
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    const bool anchor = lp > 0 && *p == '^';
    if (anchor) ++p, --lp;
    MatchState ms;
    start(&ms, L, src, ls, p, lp);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    lua_Integer n = 0;
    while (n < max_s) {
        ms.level = 0;
        const char* e = match(&ms, src, p);
        if (e) {
            ++n;
            add_value(&ms, &b, src, e);
        }
        if (e && e > src) src = e;
        else if (src < ms.src_end) luaL_addchar(&b, *src++);
        else break;
        if (anchor) break;
    }
    luaL_addlstring(&b, src, static_cast<std::size_t>(ms.src_end - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);
    return 2;
}

int bounded_rep(lua_State* L) {
    std::size_t l;
    const char* s = luaL_checklstring(L, 1, &l);
    const lua_Integer n = luaL_checkinteger(L, 2);
    if (n <= 0 || l == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    if (static_cast<std::size_t>(n) > context_of(L).limits->rep / l)
        return luaL_error(L, "string.rep: the result would be too long");
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (lua_Integer i = 0; i < n; ++i) luaL_addlstring(&b, s, l);
    luaL_pushresult(&b);
    return 1;
}

} // namespace

void add_bounded_string_functions(lua_State* L) {
    const luaL_Reg functions[] = {{"rep", bounded_rep},     {"find", bounded_find}, {"match", bounded_match},
                                  {"gmatch", bounded_gmatch}, {"gsub", bounded_gsub}};
    for (const auto& f : functions) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, -2, f.name);
    }
}

} // namespace mods::ridivozadudor
