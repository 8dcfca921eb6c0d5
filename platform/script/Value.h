#pragma once
// Dynamic value of the formula language: empty, Boolean, 64-bit integer,
// double or text. Formulas mix them freely; the operators in Interpreter.cpp
// decide how two values combine.

#include <QString>
#include <QStringView>
#include <cstdint>

namespace script {

class Value {
public:
    enum class Type : std::uint8_t { Empty, Bool, Int, Double, String };

    Value() = default;
    static Value fromBool(bool b) { Value v; v.m_type = Type::Bool; v.m_int = b ? 1 : 0; return v; }
    static Value fromInt(std::int64_t i) { Value v; v.m_type = Type::Int; v.m_int = i; return v; }
    static Value fromDouble(double d) { Value v; v.m_type = Type::Double; v.m_double = d; return v; }
    static Value fromString(QString s) { Value v; v.m_type = Type::String; v.m_string = std::move(s); return v; }

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isInt() const { return m_type == Type::Int; }
    bool isDouble() const { return m_type == Type::Double; }
    bool isNumber() const { return m_type == Type::Int || m_type == Type::Double; }
    bool isString() const { return m_type == Type::String; }

    bool asBool() const { return m_int != 0; }
    std::int64_t asInt() const { return m_int; }
    double asDouble() const { return m_type == Type::Int ? static_cast<double>(m_int) : m_double; }
    const QString& asString() const { return m_string; }

    // Text of the value: numbers with a '.' decimal point and no grouping,
    // Booleans as True/False, empty as "".
    QString toString() const;
    // The value as a number: integers and doubles as they are, text through
    // parseNumber. Empty and Boolean values are not numbers.
    bool toNumber(Value& out) const;
    bool toDouble(double& out) const;
    // Short description for messages and test output, e.g. Int(3), String('a').
    QString debugString() const;

    // Same type and same value (doubles compared exactly).
    friend bool operator==(const Value& a, const Value& b);

private:
    Type m_type = Type::Empty;
    std::int64_t m_int = 0;
    double m_double = 0.0;
    QString m_string;
};

// Reads a number from text independent of the system locale: optional blanks
// around it, an optional sign, digits with "." or "," as the decimal separator
// and an optional exponent. Text without a separator or exponent that fits in
// 64 bits gives an integer, anything else a double. False for other text.
bool parseNumber(QStringView text, Value& out);

} // namespace script
