#pragma once

#include <stdexcept>
#include <string>

#include "sdk/BaseMsg.h"

#include <vector>

namespace google::protobuf {
class FileDescriptor;
class Message;
}  // namespace google::protobuf

namespace game::net {

/// A body that is not a valid encoding of the message asked for.
class ProtoDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Message bodies to bytes and back, with the server's encoding rules on top
/// of libprotobuf's: an optional field equal to its declared default is left
/// out, a required number or bool is always written, a missing required
/// field never fails, unknown fields are kept and written after the known.
class ProtoHelper {
public:
    /// The encoding of `msg`.
    static Bytes Serialize(const google::protobuf::Message& msg);

    /// Reads one T from the whole of `data`; throws ProtoDecodeError when
    /// it is not a valid encoding.
    template <class T>
    static T Deserialize(const Bytes& data) {
        T msg;
        DeserializeInto(data, msg);
        return msg;
    }

    /// The files of the game server's message set (common, table, match,
    /// game configuration); owned by libprotobuf's generated pool.
    static std::vector<const google::protobuf::FileDescriptor*> MessageSet();

    /// Reads `data` into `msg` (cleared first); throws ProtoDecodeError.
    static void DeserializeInto(const Bytes& data, google::protobuf::Message& msg);
};

}  // namespace game::net
