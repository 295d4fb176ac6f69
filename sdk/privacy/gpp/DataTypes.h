#pragma once

// The field types of a segment: each holds its current value, knows how many bits of the
// segment it takes from a position (Substring) and decodes them. Values are set through
// SetValue, which an optional validator may refuse (ValidationException "Invalid value '...'").

#include <cstddef>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "sdk/privacy/gpp/BitString.h"
#include "sdk/privacy/gpp/Encoders.h"
#include "sdk/privacy/gpp/Exceptions.h"
#include "sdk/privacy/gpp/FieldValue.h"

namespace Gpp::Encoder {

// A field of a consent-string segment and its value.
class IDataType {
public:
    virtual ~IDataType() = default;
    virtual const FieldValue& GetValue() const = 0;
};

// A field stored as bits: decodes its part of the segment's bits and encodes its value back.
class AbstractEncodableBitStringDataType : public IDataType {
public:
    AbstractEncodableBitStringDataType(const AbstractEncodableBitStringDataType&) = delete;
    AbstractEncodableBitStringDataType& operator=(const AbstractEncodableBitStringDataType&) = delete;

    // False for a trailing optional field: a string that ends before it is still whole.
    bool GetHardFailIfMissing() const { return _hardFailIfMissing; }
    const FieldValue& GetValue() const override { return _value; }
    virtual void SetValue(const FieldValue& value) = 0;
    // Decodes exactly this field's bits (what Substring returned).
    virtual void Decode(BitView bits) = 0;
    // This field's part of `bits` from `fromIndex` on; SubstringException when it does not fit.
    BitView Substring(BitView bits, size_t fromIndex) const { return bits.Sub(fromIndex, Length(bits, fromIndex)); }

protected:
    AbstractEncodableBitStringDataType(FieldValue initial, bool hardFailIfMissing)
        : _value(std::move(initial)), _hardFailIfMissing(hardFailIfMissing) {}
    ~AbstractEncodableBitStringDataType() override = default;
    virtual size_t Length(BitView bits, size_t fromIndex) const = 0;
    // For fields of a fixed width.
    static size_t FixedLength(BitView bits, size_t fromIndex, size_t width);

    // Mutable: a field may build its value on its first read (see EncodableOptimizedFixedRange).
    mutable FieldValue _value;

private:
    bool _hardFailIfMissing;
};

// The typed side of a field (C++ cannot give a template and a class the same name).
template <class T>
class AbstractEncodableBitStringDataTypeT : public AbstractEncodableBitStringDataType {
public:
    using Validator = bool (*)(const T&);

    const T& Value() const { return std::get<T>(GetValue()); }
    void SetValue(const FieldValue& value) override {
        const T* typed = std::get_if<T>(&value);
        if (!typed) throw ValidationException("Invalid value '" + ToString(value) + "'");
        SetValue(T(*typed));
    }
    void SetValue(T value) {
        if (_validator && !_validator(value)) throw ValidationException("Invalid value '" + ToString(FieldValue(value)) + "'");
        DropPending();
        _value = std::move(value);
    }
    void Decode(BitView bits) final {
        if (_validator) {
            SetValue(DecodeValue(bits));
        } else {
            DecodeInto(bits, std::get<T>(_value));
        }
    }

protected:
    AbstractEncodableBitStringDataTypeT(T initial, bool hardFailIfMissing, Validator validator)
        : AbstractEncodableBitStringDataType(Checked(std::move(initial), validator), hardFailIfMissing),
          _validator(validator) {}
    virtual T DecodeValue(BitView bits) const = 0;
    // Without a validator the value is decoded in place, so a list keeps its storage.
    virtual void DecodeInto(BitView bits, T& value) { value = DecodeValue(bits); }
    // For a field that builds its value on first read: a value set forgets the bits.
    virtual void DropPending() {}

private:
    static T Checked(T value, Validator validator) {
        if (validator && !validator(value)) throw ValidationException("Invalid value '" + ToString(FieldValue(value)) + "'");
        return value;
    }

    Validator _validator;
};

// An unsigned integer of a fixed number of bits.
class EncodableFixedInteger final : public AbstractEncodableBitStringDataTypeT<int> {
public:
    EncodableFixedInteger(unsigned bitStringLength, int value, Validator validator = nullptr)
        : AbstractEncodableBitStringDataTypeT(value, true, validator), _bitStringLength(bitStringLength) {}

private:
    size_t Length(BitView bits, size_t from) const override { return FixedLength(bits, from, _bitStringLength); }
    int DecodeValue(BitView bits) const override { return FixedIntegerEncoder::Decode(bits); }
    unsigned _bitStringLength;
};

// One bit.
class EncodableBoolean final : public AbstractEncodableBitStringDataTypeT<bool> {
public:
    explicit EncodableBoolean(bool value) : AbstractEncodableBitStringDataTypeT(value, true, nullptr) {}

private:
    size_t Length(BitView bits, size_t from) const override { return FixedLength(bits, from, 1); }
    bool DecodeValue(BitView bits) const override { return BooleanEncoder::Decode(bits); }
};

// A time in 36 bits (deciseconds since 1970).
class EncodableDatetime final : public AbstractEncodableBitStringDataTypeT<Datetime> {
public:
    explicit EncodableDatetime(Datetime value) : AbstractEncodableBitStringDataTypeT(value, true, nullptr) {}

private:
    size_t Length(BitView bits, size_t from) const override { return FixedLength(bits, from, 36); }
    Datetime DecodeValue(BitView bits) const override { return DatetimeEncoder::Decode(bits); }
};

// A text of a fixed number of letters, 6 bits each.
class EncodableFixedString final : public AbstractEncodableBitStringDataTypeT<std::string> {
public:
    EncodableFixedString(unsigned stringLength, std::string value)
        : AbstractEncodableBitStringDataTypeT(std::move(value), true, nullptr), _stringLength(stringLength) {}

private:
    size_t Length(BitView bits, size_t from) const override { return FixedLength(bits, from, 6 * _stringLength); }
    std::string DecodeValue(BitView bits) const override { return FixedStringEncoder::Decode(bits); }
    unsigned _stringLength;
};

// A fixed number of flags, one bit each.
class EncodableFixedBitfield final : public AbstractEncodableBitStringDataTypeT<std::vector<bool>> {
public:
    // All false.
    explicit EncodableFixedBitfield(unsigned numElements)
        : AbstractEncodableBitStringDataTypeT(std::vector<bool>(numElements), true, nullptr), _numElements(numElements) {}

private:
    size_t Length(BitView bits, size_t from) const override { return FixedLength(bits, from, _numElements); }
    std::vector<bool> DecodeValue(BitView bits) const override { return FixedBitfieldEncoder::Decode(bits); }
    void DecodeInto(BitView bits, std::vector<bool>& value) override { FixedBitfieldEncoder::Decode(bits, value); }
    unsigned _numElements;
};

// A bitfield whose length another field gives at the moment it is read (custom purposes).
class EncodableFlexibleBitfield final : public AbstractEncodableBitStringDataTypeT<std::vector<bool>> {
public:
    explicit EncodableFlexibleBitfield(std::function<int()> getLength)
        : AbstractEncodableBitStringDataTypeT({}, true, nullptr), _getLength(std::move(getLength)) {}

private:
    size_t Length(BitView bits, size_t from) const override {
        const int length = _getLength ? _getLength() : 0;
        return FixedLength(bits, from, length > 0 ? static_cast<size_t>(length) : 0);
    }
    std::vector<bool> DecodeValue(BitView bits) const override { return FixedBitfieldEncoder::Decode(bits); }
    void DecodeInto(BitView bits, std::vector<bool>& value) override { FixedBitfieldEncoder::Decode(bits, value); }
    std::function<int()> _getLength;
};

// A vendor list: decoding checks its bits (the same errors as building it) and keeps a view of
// them; the list of ids is built on its first read, so a purpose read never builds one. The view
// points into the segment's bits, which stay until the segment decodes again, and then this
// field (hard-fail, before any optional field) is decoded again or the segment is unreadable.
class EncodableOptimizedFixedRange final : public AbstractEncodableBitStringDataTypeT<std::vector<int>> {
public:
    EncodableOptimizedFixedRange() : AbstractEncodableBitStringDataTypeT({}, true, nullptr) {}

    const FieldValue& GetValue() const override {
        if (_pending) {
            _value = OptimizedFixedRangeEncoder::Decode(_bits);
            _pending = false;
        }
        return _value;
    }

private:
    size_t Length(BitView bits, size_t from) const override;
    std::vector<int> DecodeValue(BitView bits) const override { return OptimizedFixedRangeEncoder::Decode(bits); }
    void DecodeInto(BitView bits, std::vector<int>&) override {
        OptimizedFixedRangeEncoder::Check(bits, _rangeIds);
        _bits = bits;
        _pending = true;
    }
    void DropPending() override { _pending = false; }

    BitView _bits;
    mutable size_t _rangeIds = 0;  // what Length counted, for Check
    mutable bool _pending = false;
};

// A list of entries, each a key, a type and a list of id ranges (publisher restrictions).
class EncodableArrayOfFixedIntegerRanges final : public AbstractEncodableBitStringDataTypeT<std::vector<RangeEntry>> {
public:
    EncodableArrayOfFixedIntegerRanges(unsigned keyBitStringLength, unsigned typeBitStringLength,
                                       bool hardFailIfMissing = true)
        : AbstractEncodableBitStringDataTypeT({}, hardFailIfMissing, nullptr),
          _keyBits(keyBitStringLength), _typeBits(typeBitStringLength) {}

private:
    size_t Length(BitView bits, size_t from) const override;
    std::vector<RangeEntry> DecodeValue(BitView bits) const override {
        return ArrayOfRangesEncoder::Decode(bits, _keyBits, _typeBits);
    }
    unsigned _keyBits;
    unsigned _typeBits;
};

}  // namespace Gpp::Encoder
