#pragma once
// A filter expression, parsed once against a table's columns and then
// evaluated per row:
//   expression := term { OR term }        term := factor { AND factor }
//   factor     := NOT factor | "(" expression ")" | operand op operand
//   op         := "=" | "<>" | "<" | ">" | "<=" | ">=" | LIKE
//   operand    := column | [column] | whole number | 'text' | NULL | UPPER "(" operand ")"
// Keywords are recognised without regard to case, blanks between tokens are
// optional. A comparison with a null value is false, except "= NULL" (true
// for a null) and "<> NULL". LIKE is case-sensitive ("%" any run, "_" any
// one character); the program puts Upper on both sides.
#include "data/TableData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FilterExpression {
public:
    // Raises EDatabaseError with the parser's text; an empty or blank text
    // gives an expression that accepts every row.
    FilterExpression(std::string_view text, const std::vector<Column>& columns);

    bool acceptsAll() const { return nodes_.empty(); }
    // True when the whole expression is "column = number" (either way round)
    // on a whole-number column, so that the rows it accepts are exactly those
    // holding that value.
    bool equalityLookup(const std::vector<Column>& columns, int32_t& column, int64_t& value) const;
    bool accepts(const TableData& data, const Cell* cells) const;

    struct Value {
        enum Kind : uint8_t { Null, Number, Boolean, Text } kind = Null;
        int64_t number = 0;
        std::string_view text;
    };
    struct Node {
        enum Kind : uint8_t { Or, And, Not, Compare, Like, Column, Number, Text, Null, Upper } kind;
        enum Op : uint8_t { Eq, Ne, Lt, Gt, Le, Ge } op = Eq;
        explicit Node(Kind kind) : kind(kind) {}
        int32_t left = -1, right = -1;
        std::vector<int32_t> children; // the operands of OR and AND
        // LIKE against a literal pattern, worked out when parsed: Upper on the
        // left is folded into the match, and the common shapes take a short cut.
        enum Pattern : uint8_t { AnyPattern, LiteralPattern, AnyText, Contains } pattern = AnyPattern;
        bool foldCase = false;
        int32_t column = -1;
        int64_t number = 0;
        std::string text;
        mutable std::string scratch; // Upper's result, reused from row to row
    };

private:
    friend class FilterParser;
    bool test(int32_t node, const TableData& data, const Cell* cells) const;
    Value value(int32_t node, const TableData& data, const Cell* cells) const;

    std::vector<Node> nodes_;
    int32_t root_ = -1;
};

// LIKE's pattern match over the whole text; with foldCase the text is taken
// in upper case.
bool likeMatch(std::string_view text, std::string_view pattern, bool foldCase = false);
