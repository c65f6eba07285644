#include "data/Filter.h"

#include "data/TextCase.h"
#include "platform/Convert.h"
#include "platform/Errors.h"

#include <charconv>

namespace {

enum class Tok : uint8_t {
    End, Name, Number, Text, Eq, Ne, Lt, Gt, Le, Ge, LParen, RParen,
    And, Or, Not, Like, Null, Upper,
};

struct Token {
    explicit Token(Tok kind, std::string text = {}, int64_t number = 0)
        : kind(kind), text(std::move(text)), number(number) {}
    Tok kind;
    std::string text; // a name or a text literal, quotes undone
    int64_t number;
};

constexpr int MaxNesting = 200;

[[noreturn]] void fail(const std::string& text) { throw EDatabaseError(text); }
[[noreturn]] void syntaxError() { fail("Syntax error in filter expression"); }

bool isNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
bool isNameChar(unsigned char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

Tok keyword(std::string_view word) {
    if (sameTextIgnoringCase(word, "AND")) return Tok::And;
    if (sameTextIgnoringCase(word, "OR")) return Tok::Or;
    if (sameTextIgnoringCase(word, "NOT")) return Tok::Not;
    if (sameTextIgnoringCase(word, "LIKE")) return Tok::Like;
    if (sameTextIgnoringCase(word, "NULL")) return Tok::Null;
    if (sameTextIgnoringCase(word, "UPPER")) return Tok::Upper;
    return Tok::Name;
}

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> tokens;
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (isNameStart(static_cast<unsigned char>(c))) {
            const size_t start = i;
            while (i < n && isNameChar(static_cast<unsigned char>(s[i]))) ++i;
            const std::string_view word = s.substr(start, i - start);
            tokens.emplace_back(keyword(word), std::string(word));
        } else if (isDigit(c) || (c == '-' && i + 1 < n && isDigit(s[i + 1]))) {
            const size_t start = i;
            if (c == '-') ++i;
            while (i < n && isDigit(s[i])) ++i;
            int64_t value = 0;
            const auto result = std::from_chars(s.data() + start, s.data() + i, value);
            if (result.ec != std::errc()) fail("Number out of range in filter expression");
            tokens.emplace_back(Tok::Number, std::string(), value);
        } else if (c == '\'') {
            std::string text;
            ++i;
            for (;;) {
                if (i >= n) fail("Unterminated string constant");
                if (s[i] == '\'') {
                    if (i + 1 < n && s[i + 1] == '\'') {
                        text += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            tokens.emplace_back(Tok::Text, std::move(text));
        } else if (c == '[') {
            const size_t close = s.find(']', i + 1);
            if (close == std::string_view::npos) fail("Unterminated field name");
            tokens.emplace_back(Tok::Name, std::string(s.substr(i + 1, close - i - 1)));
            i = close + 1;
        } else if (c == '=') {
            tokens.emplace_back(Tok::Eq);
            ++i;
        } else if (c == '<') {
            if (i + 1 < n && s[i + 1] == '>') {
                tokens.emplace_back(Tok::Ne);
                i += 2;
            } else if (i + 1 < n && s[i + 1] == '=') {
                tokens.emplace_back(Tok::Le);
                i += 2;
            } else {
                tokens.emplace_back(Tok::Lt);
                ++i;
            }
        } else if (c == '>') {
            if (i + 1 < n && s[i + 1] == '=') {
                tokens.emplace_back(Tok::Ge);
                i += 2;
            } else {
                tokens.emplace_back(Tok::Gt);
                ++i;
            }
        } else if (c == '(') {
            tokens.emplace_back(Tok::LParen);
            ++i;
        } else if (c == ')') {
            tokens.emplace_back(Tok::RParen);
            ++i;
        } else {
            fail("Invalid filter expression character: '" + std::string(1, c) + "'");
        }
    }
    tokens.emplace_back(Tok::End);
    return tokens;
}

using Node = FilterExpression::Node;
using Value = FilterExpression::Value;

std::string_view numberText(int64_t number, char (&buffer)[24]) {
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string_view(buffer, static_cast<size_t>(result.ptr - buffer));
}

// The text form of a value for LIKE and Upper.
std::string_view textForm(const Value& v, char (&buffer)[24]) {
    if (v.kind == Value::Text) return v.text;
    if (v.kind == Value::Boolean) return v.number ? "True" : "False";
    return numberText(v.number, buffer);
}

// Whether part occurs in text, with text taken in upper case when foldCase.
bool containsText(std::string_view text, std::string_view part, bool foldCase) {
    if (part.empty()) return true;
    if (!foldCase) return text.find(part) != std::string_view::npos;
    const unsigned char first = static_cast<unsigned char>(part[0]);
    for (size_t i = 0; i + part.size() <= text.size(); ++i) {
        if (upperByte(text[i]) != first) continue;
        size_t k = 1;
        while (k < part.size() && upperByte(text[i + k]) == static_cast<unsigned char>(part[k])) ++k;
        if (k == part.size()) return true;
    }
    return false;
}

template <typename T>
bool ordered(Node::Op op, const T& a, const T& b) {
    switch (op) {
    case Node::Eq: return a == b;
    case Node::Ne: return a != b;
    case Node::Lt: return a < b;
    case Node::Gt: return a > b;
    case Node::Le: return a <= b;
    case Node::Ge: return a >= b;
    }
    return false;
}

} // namespace

class FilterParser {
public:
    FilterParser(std::vector<Token> tokens, const std::vector<Column>& columns,
                 std::vector<Node>& nodes)
        : tokens_(std::move(tokens)), columns_(columns), nodes_(nodes) {}

    int32_t parseAll() {
        const int32_t root = expression(0);
        if (peek() != Tok::End) syntaxError();
        return root;
    }

private:
    Tok peek() const { return tokens_[pos_].kind; }
    const Token& take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    void expect(Tok kind) {
        if (peek() != kind) syntaxError();
        take();
    }
    static void checkDepth(int depth) {
        if (depth > MaxNesting) fail("Filter expression nested too deeply");
    }

    int32_t add(Node node) {
        nodes_.push_back(std::move(node));
        return static_cast<int32_t>(nodes_.size() - 1);
    }
    int32_t join(Node::Kind kind, int32_t left, int32_t right) {
        Node node{kind};
        node.left = left;
        node.right = right;
        return add(std::move(node));
    }

    // A run of ORs or ANDs is one node with a list, so that a long run
    // costs no depth when it is evaluated.
    int32_t expression(int depth) {
        checkDepth(depth);
        const int32_t first = term(depth);
        if (peek() != Tok::Or) return first;
        Node node(Node::Or);
        node.children.push_back(first);
        while (peek() == Tok::Or) {
            take();
            node.children.push_back(term(depth));
        }
        return add(std::move(node));
    }

    int32_t term(int depth) {
        const int32_t first = factor(depth);
        if (peek() != Tok::And) return first;
        Node node(Node::And);
        node.children.push_back(first);
        while (peek() == Tok::And) {
            take();
            node.children.push_back(factor(depth));
        }
        return add(std::move(node));
    }

    int32_t factor(int depth) {
        checkDepth(depth);
        if (peek() == Tok::Not) {
            take();
            return join(Node::Not, factor(depth + 1), -1);
        }
        if (peek() == Tok::LParen) {
            take();
            const int32_t inner = expression(depth + 1);
            expect(Tok::RParen);
            return inner;
        }
        const int32_t left = operand(depth);
        Node node(Node::Compare);
        switch (peek()) {
        case Tok::Eq: node.op = Node::Eq; break;
        case Tok::Ne: node.op = Node::Ne; break;
        case Tok::Lt: node.op = Node::Lt; break;
        case Tok::Gt: node.op = Node::Gt; break;
        case Tok::Le: node.op = Node::Le; break;
        case Tok::Ge: node.op = Node::Ge; break;
        case Tok::Like: node.kind = Node::Like; break;
        default: syntaxError();
        }
        take();
        node.left = left;
        node.right = operand(depth);
        if (node.kind == Node::Like) prepareLike(node);
        return add(std::move(node));
    }

    void prepareLike(Node& like) {
        const Node& pattern = nodes_[static_cast<size_t>(like.right)];
        if (pattern.kind != Node::Text) return;
        const std::string_view text = pattern.text;
        like.pattern = Node::LiteralPattern;
        if (text.find_first_not_of('%') == std::string_view::npos && !text.empty()) {
            like.pattern = Node::AnyText;
        } else if (text.size() >= 2 && text.front() == '%' && text.back() == '%' &&
                   text.substr(1, text.size() - 2).find_first_of("%_") == std::string_view::npos) {
            like.pattern = Node::Contains;
            like.text = std::string(text.substr(1, text.size() - 2));
        }
        // Upper(x) LIKE 'LITERAL': x is matched in upper case, without a copy.
        const Node& left = nodes_[static_cast<size_t>(like.left)];
        if (left.kind == Node::Upper) {
            like.foldCase = true;
            like.left = left.left;
        }
    }

    int32_t operand(int depth) {
        checkDepth(depth);
        const Token& token = take();
        switch (token.kind) {
        case Tok::Name: {
            for (size_t c = 0; c < columns_.size(); ++c) {
                if (sameTextIgnoringCase(columns_[c].name, token.text)) {
                    Node node(Node::Column);
                    node.column = static_cast<int32_t>(c);
                    return add(std::move(node));
                }
            }
            fail("Field '" + token.text + "' not found");
        }
        case Tok::Number: {
            Node node(Node::Number);
            node.number = token.number;
            return add(std::move(node));
        }
        case Tok::Text: {
            Node node(Node::Text);
            node.text = token.text;
            return add(std::move(node));
        }
        case Tok::Null:
            return add(Node(Node::Null));
        case Tok::Upper: {
            expect(Tok::LParen);
            const int32_t inner = operand(depth + 1);
            expect(Tok::RParen);
            Node& innerNode = nodes_[static_cast<size_t>(inner)];
            // Upper of a literal is worked out once here.
            if (innerNode.kind == Node::Text) {
                std::string upper;
                appendUpper(upper, innerNode.text);
                innerNode.text = std::move(upper);
                return inner;
            }
            if (innerNode.kind == Node::Number || innerNode.kind == Node::Null) return inner;
            return join(Node::Upper, inner, -1);
        }
        default:
            syntaxError();
        }
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
    const std::vector<Column>& columns_;
    std::vector<Node>& nodes_;
};

FilterExpression::FilterExpression(std::string_view text, const std::vector<Column>& columns) {
    std::vector<Token> tokens = tokenize(text);
    if (tokens.size() == 1) return; // blank: no condition
    FilterParser parser(std::move(tokens), columns, nodes_);
    root_ = parser.parseAll();
}

bool FilterExpression::equalityLookup(const std::vector<Column>& columns, int32_t& column,
                                      int64_t& value) const {
    if (nodes_.empty()) return false;
    const Node& root = nodes_[static_cast<size_t>(root_)];
    if (root.kind != Node::Compare || root.op != Node::Eq) return false;
    const Node* a = &nodes_[static_cast<size_t>(root.left)];
    const Node* b = &nodes_[static_cast<size_t>(root.right)];
    if (a->kind == Node::Number) std::swap(a, b);
    if (a->kind != Node::Column || b->kind != Node::Number) return false;
    if (!isWholeNumberKind(columns[static_cast<size_t>(a->column)].kind)) return false;
    if (b->number == Cell::NullNumber) return false;
    column = a->column;
    value = b->number;
    return true;
}

bool FilterExpression::accepts(const TableData& data, const Cell* cells) const {
    return nodes_.empty() || test(root_, data, cells);
}

bool FilterExpression::test(int32_t index, const TableData& data, const Cell* cells) const {
    const Node& node = nodes_[static_cast<size_t>(index)];
    switch (node.kind) {
    case Node::Or:
        for (const int32_t child : node.children)
            if (test(child, data, cells)) return true;
        return false;
    case Node::And:
        for (const int32_t child : node.children)
            if (!test(child, data, cells)) return false;
        return true;
    case Node::Not:
        return !test(node.left, data, cells);
    case Node::Like: {
        const Value a = value(node.left, data, cells);
        if (a.kind == Value::Null) return false;
        if (node.pattern == Node::AnyText) return true;
        char bufferA[24];
        const std::string_view text = textForm(a, bufferA);
        if (node.pattern == Node::Contains) return containsText(text, node.text, node.foldCase);
        const Value b = value(node.right, data, cells);
        if (b.kind == Value::Null) return false;
        char bufferB[24];
        return likeMatch(text, textForm(b, bufferB), node.foldCase);
    }
    case Node::Compare: {
        const bool leftIsNull = nodes_[static_cast<size_t>(node.left)].kind == Node::Null;
        const bool rightIsNull = nodes_[static_cast<size_t>(node.right)].kind == Node::Null;
        const Value a = value(node.left, data, cells);
        const Value b = value(node.right, data, cells);
        if (leftIsNull || rightIsNull) {
            const bool bothNull = a.kind == Value::Null && b.kind == Value::Null;
            if (node.op == Node::Eq) return bothNull;
            if (node.op == Node::Ne) return !bothNull;
            return false;
        }
        if (a.kind == Value::Null || b.kind == Value::Null) return false;
        if (a.kind == Value::Text && b.kind == Value::Text) return ordered(node.op, a.text, b.text);
        if (a.kind != Value::Text && b.kind != Value::Text) return ordered(node.op, a.number, b.number);
        // A number against a text: compared as numbers when the text is one.
        const Value& numeric = a.kind == Value::Text ? b : a;
        const std::string_view text = a.kind == Value::Text ? a.text : b.text;
        int64_t converted = 0;
        if (numeric.kind == Value::Boolean) {
            bool flag = false;
            if (!readBooleanText(text, flag)) return false;
            converted = flag ? 1 : 0;
        } else {
            int32_t parsed = 0;
            if (!TryStrToInt(text, parsed)) {
                char buffer[24];
                const std::string_view own = numberText(numeric.number, buffer);
                return a.kind == Value::Text ? ordered(node.op, text, own) : ordered(node.op, own, text);
            }
            converted = parsed;
        }
        return a.kind == Value::Text ? ordered(node.op, converted, numeric.number)
                                     : ordered(node.op, numeric.number, converted);
    }
    default:
        return false;
    }
}

FilterExpression::Value FilterExpression::value(int32_t index, const TableData& data,
                                                const Cell* cells) const {
    const Node& node = nodes_[static_cast<size_t>(index)];
    Value v;
    switch (node.kind) {
    case Node::Column: {
        const size_t column = static_cast<size_t>(node.column);
        const Cell& cell = cells[column];
        if (data.isNull(column, cell)) return v;
        const FieldKind kind = data.columns[column].kind;
        if (isNumberStored(kind)) {
            v.kind = kind == FieldKind::Boolean ? Value::Boolean : Value::Number;
            v.number = cell.number;
        } else {
            v.kind = Value::Text;
            v.text = data.textOf(cell);
        }
        return v;
    }
    case Node::Number:
        v.kind = Value::Number;
        v.number = node.number;
        return v;
    case Node::Text:
        v.kind = Value::Text;
        v.text = node.text;
        return v;
    case Node::Upper: {
        const Value inner = value(node.left, data, cells);
        if (inner.kind == Value::Null) return inner;
        char buffer[24];
        node.scratch.clear();
        appendUpper(node.scratch, textForm(inner, buffer));
        v.kind = Value::Text;
        v.text = node.scratch;
        return v;
    }
    default:
        return v; // NULL
    }
}

bool likeMatch(std::string_view text, std::string_view pattern, bool foldCase) {
    size_t t = 0, p = 0;
    size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        const char c = foldCase ? static_cast<char>(upperByte(text[t])) : text[t];
        if (p < pattern.size() && pattern[p] == '%') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == '_' || pattern[p] == c)) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            // Let the last "%" take one more character and try again.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '%') ++p;
    return p == pattern.size();
}
