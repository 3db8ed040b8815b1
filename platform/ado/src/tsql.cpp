// The closed translator from the shop server's dialect to SQLite's or
// PostgreSQL's: TOP n, isnull(, the dbo. prefix, N'' and (for PostgreSQL)
// placeholders, LIKE and quoted names are rewritten; constructs that would
// need any other rewriting are refused rather than guessed.
#include <cwctype>
#include <algorithm>

#include "internal.h"
#include "sim/diag.h"
#include "win/unicode.h"

namespace ado {
namespace {

// Token kinds: blanks and comments are carried through to the output unchanged, but they are
// skipped when a neighbouring token is looked for.
enum class Tok { Space, Comment, Word, Number, String, QuotedName, Param, Punct };

struct Token {
    Tok kind;
    std::wstring text;
};

// Word characters include @, # and $, and every character from 128 up, so variables such as @id
// and temporary names such as #t each read as one word.
bool WordChar(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'@' || c == L'#' || c == L'$' || c >= 128; }

// Splits the text into tokens whose texts, joined again, give back the input, apart from the N of
// N'..' literals. A quoted token runs to its closing character: a doubled closer stays inside it,
// and an unclosed quote runs to the end of the text.
std::vector<Token> Tokenize(const std::wstring& s) {
    std::vector<Token> out;
    size_t i = 0, n = s.size();
    auto quoted = [&](wchar_t close, Tok kind, size_t start) {
        size_t j = start + 1;
        while (j < n) {
            if (s[j] == close) {
                if (j + 1 < n && s[j + 1] == close) { j += 2; continue; }
                ++j;
                break;
            }
            ++j;
        }
        out.push_back({kind, s.substr(start, j - start)});
        i = j;
    };
    while (i < n) {
        wchar_t c = s[i];
        if (iswspace(c)) {
            size_t j = i;
            while (j < n && iswspace(s[j])) ++j;
            out.push_back({Tok::Space, s.substr(i, j - i)});
            i = j;
        } else if (c == L'-' && i + 1 < n && s[i + 1] == L'-') {
            size_t j = s.find(L'\n', i);
            if (j == std::wstring::npos) j = n;
            out.push_back({Tok::Comment, s.substr(i, j - i)});
            i = j;
        } else if (c == L'/' && i + 1 < n && s[i + 1] == L'*') {
            size_t j = s.find(L"*/", i + 2);
            j = j == std::wstring::npos ? n : j + 2;
            out.push_back({Tok::Comment, s.substr(i, j - i)});
            i = j;
        } else if ((c == L'N' || c == L'n') && i + 1 < n && s[i + 1] == L'\'') {
            quoted(L'\'', Tok::String, i + 1);  // N'..' is a plain literal here
        } else if (c == L'\'') {
            quoted(L'\'', Tok::String, i);
        } else if (c == L'"') {
            quoted(L'"', Tok::QuotedName, i);
        } else if (c == L'[') {
            quoted(L']', Tok::QuotedName, i);
        } else if (iswdigit(c) || (c == L'.' && i + 1 < n && iswdigit(s[i + 1]))) {
            size_t j = i;
            while (j < n && (iswalnum(s[j]) || s[j] == L'.')) ++j;
            out.push_back({Tok::Number, s.substr(i, j - i)});
            i = j;
        } else if (WordChar(c)) {
            size_t j = i;
            while (j < n && WordChar(s[j])) ++j;
            out.push_back({Tok::Word, s.substr(i, j - i)});
            i = j;
        } else if (c == L'?') {
            out.push_back({Tok::Param, L"?"});
            ++i;
        } else {
            // The two-character operators are kept as one token, so "<>" is never read as "<"
            // followed by ">".
            static const wchar_t* pairs[] = {L"<>", L"<=", L">=", L"!=", L"||"};
            std::wstring t(1, c);
            for (const wchar_t* p : pairs)
                if (s.compare(i, 2, p) == 0) t = p;
            out.push_back({Tok::Punct, t});
            i += t.size();
        }
    }
    return out;
}

std::wstring Upper(std::wstring s) { return win::AsciiUpper(std::move(s)); }

bool Significant(const Token& t) { return t.kind != Tok::Space && t.kind != Tok::Comment; }

// Index of the next significant token after i, or tokens.size().
size_t Next(const std::vector<Token>& t, size_t i) {
    for (++i; i < t.size(); ++i)
        if (Significant(t[i])) return i;
    return t.size();
}

// Reports the refused statement, as misuse or as an advisory depending on the flag, with the
// reason in front of the quoted text. It then ends through Fail and never returns.
[[noreturn]] void Refuse(const std::wstring& text, const char* code, bool misuse, const std::wstring& why) {
    std::string message = why.empty() ? std::string() : win::ToUtf8(why) + ": ";
    message += "\"" + win::ToUtf8(text) + "\"";
    if (misuse) sim::Misuse("ado", code, message);
    else sim::Advisory("ado", code, message);
    Fail(L"The statement uses a construct the kit does not translate: " + why);
}

// Functions of the server's dialect that SQLite lacks or reads otherwise.
const wchar_t* kRefusedFunctions[] = {L"GETDATE", L"LEN", L"CONVERT", L"CHARINDEX", L"DATALENGTH", L"DATEADD",
                                      L"DATEDIFF", L"NEWID", L"ISNUMERIC", L"STUFF", L"PATINDEX", L"SCOPE_IDENTITY",
                                      L"CAST"};

}  // namespace

// Counts only ? tokens, so marks inside strings, comments or quoted names are not counted. For
// example, "a = ? AND b = '?'" counts 1.
size_t CountPlaceholders(const std::wstring& text) {
    size_t n = 0;
    for (const Token& t : Tokenize(text)) n += t.kind == Tok::Param;
    return n;
}

void CheckBinding(const CADOStatement& statement) { CheckBinding(statement, CountPlaceholders(statement.Text().Str())); }

// The check runs against the given count, so a count that was already computed can be used without
// tokenizing the text again.
void CheckBinding(const CADOStatement& statement, size_t want) {
    if (want != statement.Values().size()) {
        sim::Misuse("ado", "parameter-count",
                    "the statement has " + std::to_string(want) + " placeholder(s) and " +
                        std::to_string(statement.Values().size()) + " bound value(s): \"" +
                        win::ToUtf8(statement.Text().Str()) + "\"");
        Fail(L"The number of bound values does not match the statement's placeholders.");
    }
}

namespace {

// Matching ")" of the "(" at t[open], or t.size().
size_t Closing(const std::vector<Token>& t, size_t open) {
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (t[i].kind != Tok::Punct) continue;
        if (t[i].text == L"(") ++depth;
        if (t[i].text == L")" && --depth == 0) return i;
    }
    return t.size();
}

// The comma between the two arguments of the call whose "(" is t[open], when
// the second argument is one string literal (isnull(col, '')): the server
// compares the first as text then, so PostgreSQL gets it cast.
size_t TextDefaultComma(const std::vector<Token>& t, size_t open) {
    size_t close = Closing(t, open);
    int depth = 0;
    size_t comma = t.size();
    for (size_t i = open + 1; i < close; ++i) {
        if (t[i].kind != Tok::Punct) continue;
        if (t[i].text == L"(") ++depth;
        if (t[i].text == L")") --depth;
        if (t[i].text == L"," && depth == 0) {
            if (comma != t.size()) return t.size();
            comma = i;
        }
    }
    if (comma == t.size()) return comma;
    size_t arg = Next(t, comma);
    return arg < close && t[arg].kind == Tok::String && Next(t, arg) == close ? comma : t.size();
}

// Only ASCII letters, digits and underscore qualify, and the name must not start with a digit. The
// check at 128 is there because iswalnum may accept letters outside ASCII.
bool PlainIdentifier(const std::wstring& s) {
    if (s.empty() || iswdigit(s[0])) return false;
    for (wchar_t c : s)
        if (!(iswalnum(c) || c == L'_') || c >= 128) return false;
    return true;
}

// A quoted name as PostgreSQL reads it: the server's names ignore case, and
// PostgreSQL folds only unquoted names, so plain names lose their quotes.
std::wstring PostgresName(const Token& tok) {
    wchar_t close = tok.text[0] == L'[' ? L']' : L'"';
    std::wstring inner = tok.text.substr(1, tok.text.size() >= 2 ? tok.text.size() - 2 : 0);
    std::wstring doubled = std::wstring(2, close);
    for (size_t at = inner.find(doubled); at != std::wstring::npos; at = inner.find(doubled, at + 1))
        inner.erase(at, 1);
    if (PlainIdentifier(inner)) return inner;
    std::wstring out = L"\"";
    for (wchar_t c : win::AsciiFold(inner)) out += c == L'"' ? std::wstring(L"\"\"") : std::wstring(1, c);
    return out + L"\"";
}

// Doubles each single quote, so it's becomes 'it''s'.
std::wstring StringLiteral(const std::wstring& value) {
    std::wstring out = L"'";
    for (wchar_t c : value) out += c == L'\'' ? std::wstring(L"''") : std::wstring(1, c);
    return out + L"'";
}

// Reverses StringLiteral: the outer quotes are removed and each doubled quote becomes one, so
// 'it''s' gives it's.
std::wstring LiteralValue(const std::wstring& literal) {
    std::wstring inner = literal.substr(1, literal.size() >= 2 ? literal.size() - 2 : 0), out;
    for (size_t i = 0; i < inner.size(); ++i) {
        out += inner[i];
        if (inner[i] == L'\'' && i + 1 < inner.size() && inner[i + 1] == L'\'') ++i;
    }
    return out;
}

}  // namespace

// Where the left operand of an operator about to be written begins in out:
// a name (qualified or not), a value, or a call or parenthesised group.
size_t OperandStart(const std::vector<Token>& out) {
    size_t at = out.size();
    while (at > 0 && !Significant(out[at - 1])) --at;
    if (at == 0) return 0;
    --at;
    if (out[at].kind == Tok::Punct && out[at].text == L")") {
        int depth = 0;
        for (;; --at) {
            if (out[at].kind == Tok::Punct && out[at].text == L")") ++depth;
            if (out[at].kind == Tok::Punct && out[at].text == L"(" && --depth == 0) break;
            if (at == 0) return 0;
        }
        if (at > 0 && out[at - 1].kind == Tok::Word) --at;  // the function's name
        else return at;
    }
    while (at >= 2 && out[at - 1].kind == Tok::Punct && out[at - 1].text == L"." &&
           (out[at - 2].kind == Tok::Word || out[at - 2].kind == Tok::QuotedName))
        at -= 2;
    return at;
}

// Builds a regular expression anchored at both ends: % becomes .*, _ becomes . and an ASCII
// character that is neither letter nor digit gets a backslash. The character after the escape
// character is always literal. For example, "a_b%" gives "^a.b.*$" and "[a-c]x" gives "^[a-c]x$".
std::wstring LikeToRegex(const std::wstring& p, wchar_t escape) {
    auto literal = [](wchar_t c) {
        return c < 128 && !iswalnum(c) ? std::wstring(L"\\") + c : std::wstring(1, c);
    };
    std::wstring out = L"^";
    for (size_t i = 0; i < p.size(); ++i) {
        wchar_t c = p[i];
        if (escape && c == escape && i + 1 < p.size()) {
            out += literal(p[++i]);
        } else if (c == L'%') {
            out += L".*";
        } else if (c == L'_') {
            out += L".";
        } else if (c == L'[' && p.find(L']', i + 1) != std::wstring::npos && p.find(L']', i + 1) > i + 1) {
            size_t end = p.find(L']', i + 1);
            std::wstring inner = p.substr(i + 1, end - i - 1);
            out += L"[";
            size_t k = 0;
            if (inner[0] == L'^' && inner.size() > 1) {
                out += L"^";
                k = 1;
            }
            for (; k < inner.size(); ++k) {
                // A dash means a range only when it stands between two members of the class. A
                // dash in the first place, the last place, or just after the ^ stays literal.
                bool range = inner[k] == L'-' && k > 0 && k + 1 < inner.size() && !(k == 1 && inner[0] == L'^');
                out += range ? std::wstring(L"-") : literal(inner[k]);
            }
            out += L"]";
            i = end;
        } else {
            out += literal(c);
        }
    }
    return out + L"$";
}

namespace {

// The items of a list at depth 0, each as its text without blanks, lower case.
std::vector<std::wstring> ListItems(const std::vector<Token>& t, size_t from, size_t to, bool dropDirection) {
    std::vector<std::wstring> items(1);
    int depth = 0;
    for (size_t i = from; i < to; ++i) {
        if (!Significant(t[i])) continue;
        if (t[i].kind == Tok::Punct && t[i].text == L"(") ++depth;
        if (t[i].kind == Tok::Punct && t[i].text == L")") --depth;
        if (depth == 0 && t[i].kind == Tok::Punct && t[i].text == L",") {
            items.emplace_back();
            continue;
        }
        std::wstring up = Upper(t[i].text);
        if (dropDirection && depth == 0 && t[i].kind == Tok::Word && (up == L"ASC" || up == L"DESC")) continue;
        items.back() += win::AsciiFold(t[i].text);
    }
    return items;
}

// SELECT DISTINCT ... ORDER BY an expression the select list lacks: the
// shop's statements sort the distinct rows by it, PostgreSQL refuses it;
// sorted outside the distinct rows, whose columns it names, it reads the same.
std::wstring DistinctOrder(const std::vector<Token>& t, const std::wstring& sql) {
    size_t first = Next(t, static_cast<size_t>(-1));
    if (first >= t.size() || Upper(t[first].text) != L"SELECT") return sql;
    size_t distinct = Next(t, first);
    if (distinct >= t.size() || Upper(t[distinct].text) != L"DISTINCT") return sql;
    size_t from = t.size(), order = t.size(), end = t.size();
    int depth = 0;
    for (size_t i = distinct; i < t.size(); ++i) {
        if (t[i].kind == Tok::Punct && t[i].text == L"(") ++depth;
        if (t[i].kind == Tok::Punct && t[i].text == L")") --depth;
        if (depth != 0) continue;
        std::wstring up = Upper(t[i].text);
        if (t[i].kind == Tok::Punct && t[i].text == L";") return sql;
        if (t[i].kind == Tok::Word && (up == L"UNION" || up == L"EXCEPT" || up == L"INTERSECT")) return sql;
        if (t[i].kind == Tok::Word && up == L"FROM" && from == t.size()) from = i;
        if (t[i].kind == Tok::Word && up == L"ORDER" && Next(t, i) < t.size() && Upper(t[Next(t, i)].text) == L"BY")
            order = i;
        // Finds the LIMIT token that flushLimit inserted; its text starts with " LIMIT ". The
        // ORDER BY items end there, while the LIMIT itself stays in the outer part.
        if (t[i].kind == Tok::Word && up.rfind(L" LIMIT ", 0) == 0) end = i;
    }
    if (from == t.size() || order == t.size()) return sql;
    std::vector<std::wstring> selected = ListItems(t, distinct + 1, from, false);
    bool missing = false;
    for (const std::wstring& item : ListItems(t, Next(t, order) + 1, end, true))
        missing = missing || std::find(selected.begin(), selected.end(), item) == selected.end();
    if (!missing) return sql;
    std::wstring inner, outer;
    for (size_t i = 0; i < order; ++i) inner += t[i].text;
    for (size_t i = order; i < t.size(); ++i) outer += t[i].text;
    // For example, "SELECT DISTINCT a FROM t ORDER BY b" becomes "SELECT * FROM (SELECT DISTINCT a
    // FROM t ) qev_distinct ORDER BY b".
    return L"SELECT * FROM (" + inner + L") qev_distinct " + outer;
}

}  // namespace

// Walks the tokens once, building the output tokens, and translates only the constructs it knows;
// any other rewriting it would need ends in Refuse. placeholder counts the ? marks read so far, so
// at each mark it is that mark's 0-based index.
Translation Translate(const std::wstring& text, Dialect dialect) {
    const bool pg = dialect == Dialect::Postgres;
    std::vector<Token> t = Tokenize(text);
    std::vector<Token> out;
    Translation result;
    size_t placeholder = 0;
    // This is a stack, so isnull calls nested inside another isnull's first argument each close
    // their own cast.
    std::vector<size_t> castCommas;  // commas of isnull(x, '') that close a cast (PostgreSQL)
    int depth = 0;
    std::wstring limit;  // of the statement being read
    // Puts " LIMIT n" in front of the blanks that end the statement. For example, "SELECT TOP 5 a
    // FROM t" gives "SELECT  a FROM t LIMIT 5". The limit is then cleared, so the next statement
    // may have its own TOP.
    auto flushLimit = [&] {
        if (limit.empty()) return;
        size_t at = out.size();
        while (at > 0 && !Significant(out[at - 1])) --at;
        out.insert(out.begin() + static_cast<long>(at), Token{Tok::Word, L" LIMIT " + limit});
        limit.clear();
    };
    const Token* prev = nullptr;  // last significant token read
    for (size_t i = 0; i < t.size(); ++i) {
        const Token& tok = t[i];
        size_t next = Next(t, i);
        const Token* after = next < t.size() ? &t[next] : nullptr;
        if (tok.kind == Tok::Param) {
            ++placeholder;
            if (pg) {
                // "?0" must not become "$10": a digit or letter right after
                // the placeholder is set apart.
                bool joined = i + 1 < t.size() && !t[i + 1].text.empty() &&
                              (std::iswalnum(t[i + 1].text[0]) || t[i + 1].text[0] == L'_');
                out.push_back({Tok::Param, L"$" + std::to_wstring(placeholder) + (joined ? L" " : L"")});
                prev = &tok;
                continue;
            }
        } else if (tok.kind == Tok::QuotedName && pg) {
            out.push_back({Tok::QuotedName, PostgresName(tok)});
            prev = &tok;
            continue;
        } else if (tok.kind == Tok::Punct) {
            if (tok.text == L"(") ++depth;
            else if (tok.text == L")") --depth;
            else if (tok.text == L";" && depth == 0) flushLimit();
            else if (tok.text == L"," && !castCommas.empty() && castCommas.back() == i) {
                castCommas.pop_back();
                out.push_back({Tok::Punct, L" AS text),"});
                prev = &tok;
                continue;
            } else if (tok.text == L"+") {
                // A + next to a string literal or a placeholder is taken as joining texts. The
                // neighbour is the last significant token read on one side and the next on the
                // other.
                bool textual = [&](const Token* x) { return x && (x->kind == Tok::String || x->kind == Tok::Param); }(prev) ||
                               (after && (after->kind == Tok::String || after->kind == Tok::Param));
                if (textual)
                    Refuse(text, "string-concatenation", true, L"'+' joins texts; build the value in code and bind it");
            }
        } else if (tok.kind == Tok::Word) {
            std::wstring up = Upper(tok.text);
            std::wstring prevUp = prev && prev->kind == Tok::Word ? Upper(prev->text) : L"";
            // TOP is taken as a limit only directly after SELECT, DISTINCT or ALL. Both TOP n and
            // TOP (n) are read, and the tokens from TOP through the number or its ")" are dropped.
            if (up == L"TOP" && (prevUp == L"SELECT" || prevUp == L"DISTINCT" || prevUp == L"ALL")) {
                if (depth > 0) Refuse(text, "top-in-subquery", true, L"TOP in a sub-query");
                size_t numberAt = next;
                bool paren = after && after->kind == Tok::Punct && after->text == L"(";
                if (paren) numberAt = Next(t, next);
                if (numberAt >= t.size() || t[numberAt].kind != Tok::Number)
                    Refuse(text, "tsql-refused", false, L"TOP without a number");
                size_t last = paren ? Next(t, numberAt) : numberAt;
                if (paren && (last >= t.size() || t[last].kind != Tok::Punct || t[last].text != L")"))
                    Refuse(text, "tsql-refused", false, L"TOP ( without a number and )");
                size_t follow = Next(t, last);
                if (follow < t.size() && t[follow].kind == Tok::Word &&
                    (Upper(t[follow].text) == L"PERCENT" || Upper(t[follow].text) == L"WITH"))
                    Refuse(text, "tsql-refused", false, L"TOP PERCENT or WITH TIES");
                if (!limit.empty()) Refuse(text, "tsql-refused", false, L"two TOP clauses in one statement");
                limit = t[numberAt].text;
                i = last;  // the blank after the number stays
                continue;
            }
            // The limit will be put at the end of the whole statement, where it would apply to the
            // union rather than to the first SELECT, so this case is refused.
            if (up == L"UNION" && depth == 0 && !limit.empty())
                Refuse(text, "tsql-refused", false, L"TOP before a UNION");
            // The dot must touch dbo. The word and the dot are both dropped, in any letter case.
            if (up == L"DBO" && i + 1 < t.size() && t[i + 1].kind == Tok::Punct && t[i + 1].text == L".") {
                ++i;  // dbo.f_VTH_GetPy -> f_VTH_GetPy
                continue;
            }
            bool call = after && after->kind == Tok::Punct && after->text == L"(";
            if (up == L"ISNULL" && call) {
                if (!pg) {
                    out.push_back({Tok::Word, L"ifnull"});
                } else if (size_t comma = TextDefaultComma(t, next); comma < t.size()) {
                    // isnull(x, '') -> coalesce(CAST(x AS text), '')
                    out.push_back({Tok::Word, L"coalesce(CAST"});
                    castCommas.push_back(comma);
                } else {
                    out.push_back({Tok::Word, L"coalesce"});
                }
                prev = &tok;
                continue;
            }
            // A listed function is refused only when a "(" follows it, so a column that happens to
            // be named LEN passes.
            if (call)
                for (const wchar_t* f : kRefusedFunctions)
                    if (up == f) Refuse(text, "tsql-refused", false, L"the function " + tok.text);
            // Any word starting with @ is a variable of the server's dialect, and it is refused
            // wherever it stands.
            if (up == L"NOLOCK" || tok.text[0] == L'@')
                Refuse(text, "tsql-refused", false, tok.text);
            if (pg && up == L"NOT" && after && after->kind == Tok::Word && Upper(after->text) == L"LIKE") {
                prev = &tok;  // NOT LIKE reads as one operator below
                continue;
            }
            if (pg && up == L"LIKE") {
                // PostgreSQL's LIKE knows neither the server's classes nor
                // its case rule: both sides lowered and the pattern as an
                // anchored regular expression say the same.
                bool negated = prevUp == L"NOT";
                size_t follow = after ? Next(t, next) : t.size();
                wchar_t escape = 0;
                if (follow < t.size() && t[follow].kind == Tok::Word && Upper(t[follow].text) == L"ESCAPE") {
                    size_t e = Next(t, follow);
                    std::wstring value = e < t.size() && t[e].kind == Tok::String ? LiteralValue(t[e].text) : L"";
                    if (value.size() != 1) Refuse(text, "tsql-refused", false, L"ESCAPE without one character");
                    escape = value[0];
                    // The ESCAPE clause is blanked in the token list, so those tokens are skipped
                    // when the loop reaches them.
                    for (size_t k = follow; k <= e; ++k) t[k] = Token{Tok::Space, L""};
                }
                if (after && after->kind == Tok::Param) {
                    // A bound pattern is rewritten at bind time by EngineValues, which needs its
                    // position and escape character.
                    result.likePatterns.push_back(placeholder);  // the next placeholder, 0-based
                    result.likeEscapes.push_back(escape);
                } else if (after && after->kind == Tok::String) {
                    // A literal pattern is rewritten in place and emitted when the loop reaches
                    // it. For example, name LIKE 'ab%' becomes lower(name) ~ '^ab.*$'.
                    t[next].text = StringLiteral(LikeToRegex(Fold(LiteralValue(after->text)), escape));
                } else {
                    Refuse(text, "tsql-refused", false, L"LIKE without a pattern value");
                }
                size_t start = OperandStart(out);
                // Its own "(" token: what reads the output later counts the
                // parentheses (the DISTINCT rewrite finds its ORDER BY at depth 0).
                out.insert(out.begin() + static_cast<long>(start), {Token{Tok::Word, L"lower"}, Token{Tok::Punct, L"("}});
                out.push_back({Tok::Punct, L")"});
                out.push_back({Tok::Word, negated ? L" !~" : L" ~"});
                prev = &tok;
                continue;
            }
        }
        out.push_back(tok);
        // prev keeps pointing at the last significant token, so blanks and comments never hide the
        // word before TOP or the + operands.
        if (Significant(tok)) prev = &tok;
    }
    flushLimit();
    std::wstring sql;
    for (const Token& tok : out) sql += tok.text;
    // This runs on the output tokens, so the DISTINCT rewrite sees the LIMIT token that was
    // inserted and the "(" tokens that lower( added.
    if (pg) sql = DistinctOrder(out, sql);
    result.sql = win::ToUtf8(sql);
    result.placeholders = placeholder;
    return result;
}

// The values are returned as they came unless the connection speaks PostgreSQL and the statement
// has LIKE placeholders. Then a copy is made, with each such string value folded and turned into
// the same anchored expression the literal patterns get. Values that are not strings, and
// positions past the end, are left unchanged.
std::vector<Value> EngineValues(const DbConnection& connection, const Translation& translation,
                                const std::vector<Value>& values) {
    if (translation.likePatterns.empty() || connection.Kind() != Dialect::Postgres) return values;
    std::vector<Value> out = values;
    for (size_t i = 0; i < translation.likePatterns.size(); ++i) {
        size_t at = translation.likePatterns[i];
        if (at < out.size())
            if (const auto* s = std::get_if<std::wstring>(&out[at]))
                out[at] = LikeToRegex(Fold(*s), translation.likeEscapes[i]);
    }
    return out;
}

namespace {
// Statement texts a connection keeps translated; more than this starts afresh.
const size_t kTranslationLimit = 256;
}  // namespace

// Translations are kept per connection, keyed by the exact statement text. When the limit is
// reached, the whole cache is emptied rather than trimmed. The binding is checked on every call,
// cached or not, against the translation's placeholder count.
const Translation& TranslateFor(DbConnection& connection, const CADOStatement& statement) {
    const std::wstring& text = statement.Text().Str();
    auto found = connection.translations.find(text);
    if (found == connection.translations.end()) {
        // Refused statements are not kept: each attempt reports again.
        Translation t = Translate(text, connection.Kind());
        if (connection.translations.size() >= kTranslationLimit) connection.translations.clear();
        found = connection.translations.emplace(text, std::move(t)).first;
    }
    CheckBinding(statement, found->second.placeholders);
    return found->second;
}

}  // namespace ado
