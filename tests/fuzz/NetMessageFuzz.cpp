// Fuzz target of the message decoder: the first byte picks one of the game
// server's messages, the rest is decoded as its body. What decodes must
// encode, and the encoding must decode and encode again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "sdk/ProtoHelper.h"
#include "tests/fuzz/FuzzQuiet_private.h"

namespace {

const std::vector<const google::protobuf::Message*>& Prototypes() {
    static const std::vector<const google::protobuf::Message*> all = [] {
        std::vector<const google::protobuf::Message*> out;
        auto* factory = google::protobuf::MessageFactory::generated_factory();
        for (const auto* file : game::net::ProtoHelper::MessageSet()) {
            for (int i = 0; i < file->message_type_count(); ++i)
                out.push_back(factory->GetPrototype(file->message_type(i)));
        }
        return out;
    }();
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    using game::net::Bytes;
    using game::net::ProtoHelper;
    const auto& prototypes = Prototypes();
    if (size == 0 || prototypes.empty()) return 0;
    const std::unique_ptr<google::protobuf::Message> msg(prototypes[data[0] % prototypes.size()]->New());
    try {
        ProtoHelper::DeserializeInto(Bytes(data + 1, data + size), *msg);
    } catch (const game::net::ProtoDecodeError&) {
        return 0;
    }
    const Bytes once = ProtoHelper::Serialize(*msg);
    const std::unique_ptr<google::protobuf::Message> again(msg->New());
    ProtoHelper::DeserializeInto(once, *again);
    if (ProtoHelper::Serialize(*again) != once) __builtin_trap();
    return 0;
}
