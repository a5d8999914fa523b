/*
 * Turns JSON values into numbers, vectors, rotations and colours, and throws FieldError with a
 * readable message when a value does not fit. Each reader assigns its target only after the checks
 * pass, so a refused value leaves the field as it was. The vector, rotation and colour readers
 * share one array check and fill a local buffer first; the unsigned reader goes through the int
 * reader.
 */
#include "platform/core/Fields.h"

#include <climits>
#include <cmath>

namespace velmora {

const char* jsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "true/false";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        case Json::value_t::number_float: return "a fractional number";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "a whole number";
        default: return "something else";
    }
}

void FieldCodec<int>::read(int& v, const Json& j, ReadContext&) {
    if (j.is_number_integer()) {
        // Read as 64 bits so that 3000000000 is refused instead of being narrowed to some other
        // int.
        auto x = j.get<long long>();
        if (x < INT_MIN || x > INT_MAX) throw FieldError("number out of range");
        v = static_cast<int>(x);
        return;
    }
    // A whole value in float notation, such as 3.0 or 1e3, is accepted; 2.5 fails the floor test
    // and reaches the error below. The magnitude limit keeps the cast within int.
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (std::floor(d) == d && std::fabs(d) < 2147483647.0) {
            v = static_cast<int>(d);
            return;
        }
    }
    throw FieldError(std::string("expected a whole number, got ") + jsonTypeName(j));
}

// Going through int caps the accepted value at 2147483647, half the range of unsigned.
void FieldCodec<unsigned>::read(unsigned& v, const Json& j, ReadContext& ctx) {
    int x = 0;
    FieldCodec<int>::read(x, j, ctx);
    if (x < 0) throw FieldError("expected a number of zero or more");
    v = static_cast<unsigned>(x);
}

// Writes only j.size() floats, so a caller that allows fewer than maxCount must preset the rest or
// check the size itself.
static void readFloats(const Json& j, float* out, size_t minCount, size_t maxCount, const char* shape) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
        throw FieldError(std::string("expected ") + shape + ", got " + jsonTypeName(j));
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) throw FieldError(std::string("expected ") + shape + " of numbers");
        out[i] = j[i].get<float>();
    }
}

void FieldCodec<Vector2>::read(Vector2& v, const Json& j, ReadContext&) {
    float f[2];
    readFloats(j, f, 2, 2, "[x, y]");
    v = {f[0], f[1]};
}

void FieldCodec<Vector3>::read(Vector3& v, const Json& j, ReadContext&) {
    float f[3];
    readFloats(j, f, 3, 3, "[x, y, z]");
    v = {f[0], f[1], f[2]};
}

void FieldCodec<Quaternion>::read(Quaternion& v, const Json& j, ReadContext&) {
    float f[4];
    readFloats(j, f, 3, 4, "Euler degrees [x, y, z]");
    // With three numbers f[3] was never written, so the size picks the branch that does not read
    // it.
    v = j.size() == 3 ? Quaternion::euler(f[0], f[1], f[2]) : Quaternion(f[0], f[1], f[2], f[3]).normalized();
}

static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void FieldCodec<Color>::read(Color& v, const Json& j, ReadContext&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            // One pass per digit pair: "#ff8800" has three, giving 255, 136 and 0 over 255, and
            // alpha keeps its preset 1.
            for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
                int hi = hexDigit(s[1 + 2 * i]), lo = hexDigit(s[2 + 2 * i]);
                if (hi < 0 || lo < 0) ok = false;
                c[i] = (hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                v = {c[0], c[1], c[2], c[3]};
                return;
            }
        }
        throw FieldError("expected a colour such as \"#ff8800\" or [1, 0.5, 0]");
    }
    float f[4] = {1, 1, 1, 1};
    readFloats(j, f, 3, 4, "a colour [r, g, b, a]");
    v = {f[0], f[1], f[2], f[3]};
}

}  // namespace velmora
