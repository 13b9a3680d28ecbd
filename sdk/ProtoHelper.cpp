/*
 * Encodes and decodes protobuf messages, using reflection to adjust which fields count as present
 * before the bytes are written. Serialize copies the message, lets ApplyWriteRules walk the copy
 * recursively, and encodes the result. Both directions use libprotobuf's partial calls, which skip
 * the check for required fields. No state is kept between calls, and failures surface as
 * exceptions.
 */
#include "sdk/ProtoHelper.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <memory>

#include "sdk/proto/common.pb.h"
#include "sdk/proto/gamecfg.pb.h"
#include "sdk/proto/match.pb.h"
#include "sdk/proto/table.pb.h"

namespace game::net {

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// Reflection has a separate getter for each C++ type, hence the switch. Enums are compared by
// number, and bytes fields fall under the string case.
bool EqualsDefault(const Message& msg, const Reflection& r, const FieldDescriptor& f) {
    switch (f.cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            return r.GetInt32(msg, &f) == f.default_value_int32();
        case FieldDescriptor::CPPTYPE_INT64:
            return r.GetInt64(msg, &f) == f.default_value_int64();
        case FieldDescriptor::CPPTYPE_UINT32:
            return r.GetUInt32(msg, &f) == f.default_value_uint32();
        case FieldDescriptor::CPPTYPE_UINT64:
            return r.GetUInt64(msg, &f) == f.default_value_uint64();
        case FieldDescriptor::CPPTYPE_FLOAT:
            return r.GetFloat(msg, &f) == f.default_value_float();
        case FieldDescriptor::CPPTYPE_DOUBLE:
            return r.GetDouble(msg, &f) == f.default_value_double();
        case FieldDescriptor::CPPTYPE_BOOL:
            return r.GetBool(msg, &f) == f.default_value_bool();
        case FieldDescriptor::CPPTYPE_ENUM:
            return r.GetEnumValue(msg, &f) == f.default_value_enum()->number();
        case FieldDescriptor::CPPTYPE_STRING:
            return r.GetString(msg, &f) == f.default_value_string();
        case FieldDescriptor::CPPTYPE_MESSAGE:
            // A nested message has no declared default to compare with, so it never counts as
            // equal.
            return false;
    }
    return false;
}

bool IsNumberOrBool(const FieldDescriptor& f) {
    // Enums pass as numbers. Strings and messages do not, so a required one that is unset stays
    // absent from the output.
    return f.cpp_type() != FieldDescriptor::CPPTYPE_STRING && f.cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE;
}

// Marks a required number or bool present at its current value, and clears
// an optional field that holds its declared default; nested messages alike.
void ApplyWriteRules(Message& msg) {
    const Reflection& r = *msg.GetReflection();
    const auto& desc = *msg.GetDescriptor();
    // Covers the fields declared in the message itself; unknown fields are not visited and stay in
    // the copy.
    for (int i = 0; i < desc.field_count(); ++i) {
        const FieldDescriptor& f = *desc.field(i);
        if (f.is_repeated()) {
            // Repeated numbers and strings have no presence to adjust; only the elements of a
            // repeated message need the rules applied.
            if (f.cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
            for (int k = 0; k < r.FieldSize(msg, &f); ++k) ApplyWriteRules(*r.MutableRepeatedMessage(&msg, &f, k));
            continue;
        }
        if (f.cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
            // HasField comes first because MutableMessage would create an absent submessage and so
            // add it to the output.
            if (r.HasField(msg, &f)) ApplyWriteRules(*r.MutableMessage(&msg, &f));
            continue;
        }
        if (f.is_required() && IsNumberOrBool(f) && !r.HasField(msg, &f)) {
            // Writing a field's own value back looks idle but sets its presence. An unset required
            // int32 reads as its default, 0 unless one is declared, and after the set that 0 is
            // encoded.
            switch (f.cpp_type()) {
                case FieldDescriptor::CPPTYPE_INT32:
                    r.SetInt32(&msg, &f, r.GetInt32(msg, &f));
                    break;
                case FieldDescriptor::CPPTYPE_INT64:
                    r.SetInt64(&msg, &f, r.GetInt64(msg, &f));
                    break;
                case FieldDescriptor::CPPTYPE_UINT32:
                    r.SetUInt32(&msg, &f, r.GetUInt32(msg, &f));
                    break;
                case FieldDescriptor::CPPTYPE_UINT64:
                    r.SetUInt64(&msg, &f, r.GetUInt64(msg, &f));
                    break;
                case FieldDescriptor::CPPTYPE_FLOAT:
                    r.SetFloat(&msg, &f, r.GetFloat(msg, &f));
                    break;
                case FieldDescriptor::CPPTYPE_DOUBLE:
                    r.SetDouble(&msg, &f, r.GetDouble(msg, &f));
                    break;
                case FieldDescriptor::CPPTYPE_BOOL:
                    r.SetBool(&msg, &f, r.GetBool(msg, &f));
                    break;
                case FieldDescriptor::CPPTYPE_ENUM:
                    r.SetEnumValue(&msg, &f, r.GetEnumValue(msg, &f));
                    break;
                default:
                    break;
            }
        } else if (!f.is_required() && f.has_default_value() && r.HasField(msg, &f) && EqualsDefault(msg, r, f)) {
            // Only a default declared in the .proto counts. With a default of 5, an optional field
            // set to 5 is dropped and the reader restores the 5; an optional field without a
            // declared default that is set to 0 is still written.
            r.ClearField(&msg, &f);
        }
    }
}

}  // namespace

Bytes ProtoHelper::Serialize(const Message& msg) {
    std::unique_ptr<Message> copy(msg.New());
    // The rules set and clear fields, so they work on a copy and the caller's message stays
    // unchanged.
    copy->CopyFrom(msg);
    ApplyWriteRules(*copy);
    // Measured after the rules, since they change the encoded length. An empty result skips the
    // encoding call, as data() of an empty vector may be null.
    Bytes out(copy->ByteSizeLong());
    if (!out.empty() && !copy->SerializePartialToArray(out.data(), static_cast<int>(out.size())))
        throw std::runtime_error("ProtoHelper: " + msg.GetTypeName() + " does not encode");
    return out;
}

std::vector<const google::protobuf::FileDescriptor*> ProtoHelper::MessageSet() {
    // One message from each .proto is enough to reach the descriptor of its whole file.
    return {tavelon::EmptyBody::descriptor()->file(), tavelon::Ans_TablePlayerInfo::descriptor()->file(),
            tavelon::Ans_GameStartToNotify::descriptor()->file(), tavelon::Req_AllGameCfg::descriptor()->file()};
}

void ProtoHelper::DeserializeInto(const Bytes& data, Message& msg) {
    // A failed parse can leave msg partly filled, so its content must not be used once the
    // exception is thrown.
    if (!msg.ParsePartialFromArray(data.data(), static_cast<int>(data.size())))
        throw ProtoDecodeError("ProtoHelper: the body does not decode as " + msg.GetTypeName());
}

}  // namespace game::net
