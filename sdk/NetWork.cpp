/*
 * Links the TCP client to the message handlers in both directions. The client's receive callback
 * only appends to a deque, and RecvMessage later takes messages out and raises netMsgEvent, so
 * handlers run on the thread that calls RecvMessage. One mutex, lock_, guards both the client
 * pointer and the deque; Connect, SendMsg and Close are called on a copied shared_ptr after it is
 * released. _isRun gates only the draining: messages still queue up while it is false.
 */
#include "sdk/NetWork.h"

#include <exception>
#include <utility>

#include "core/platform/Common.h"
#include "core/platform/Debuger.h"
#include "engine/Log.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"
#include "sdk/HostText.h"
#include "sdk/ProtoHelper.h"
#include "sdk/TCPClict.h"

namespace game {

using SDK::Scripts::Utils::Common;
using SDK::Scripts::Utils::Debuger;

NetWork& NetWork::GetInstance() {
    static NetWork instance;
    return instance;
}

void NetWork::ConnectServer(const std::string& ip, int port) {
    std::shared_ptr<net::TCPClict> tcp;
    {
        std::lock_guard guard(lock_);
        // The client is built once; a later call with another ip or port points the same object at
        // the new address through OnInit.
        if (!_tcp) {
            _tcp = std::make_shared<net::TCPClict>(
                ip, port,
                net::TCPClict::Events{[this](bool ret) { OnConnectServer(ret); },
                                      [this](net::NetMsg msg) { OnRecvDataMsg(std::move(msg)); },
                                      [this] { OnDisConnect(); }});
        } else if (_tcp->Ip() != ip || _tcp->Port() != port) {
            _tcp->OnInit(ip, port);
        }
        tcp = _tcp;
    }
    // Called without lock_, because OnRecvDataMsg takes that non-recursive mutex and would
    // deadlock if it ran inside Connect.
    tcp->Connect();
}

int NetWork::GetRoute(int option) {
    const int gameId = GameSDK::GamePlatIfCreated() ? GameSDK::GamePlatIfCreated()->GameId() : 0;
    // The low byte holds the option and the bits above it the game id: option 300 with game id 5
    // gives 44 | 1280 = 1324.
    return (option % 256) | static_cast<int>(static_cast<unsigned>(gameId) << 8);
}

void NetWork::SendMsg(int cmdId, const Bytes& msg, int sceneId) {
    const std::shared_ptr<net::TCPClict> tcp = TCP();
    // Before the first ConnectServer there is no client, and the message is dropped without a
    // report.
    if (!tcp) return;
    tcp->SendMsg(cmdId, GetRoute(sceneId), net::ProtoColType::PROTO, msg, sceneId);
}

void NetWork::SendMsg(int cmdId, const google::protobuf::Message& msg, int sceneId) {
    SendMsg(cmdId, net::ProtoHelper::Serialize(msg), sceneId);
}

void NetWork::OnConnectServer(bool ret) {
    Debuger::LogDebug("network --> connect result : " + HostText::Bool(ret));
    Common::ChildThreadCall([this, ret] {
        for (const ConnectEvent::Handler& handler : *connectEvent.Snapshot()) handler(ret);
    });
}

void NetWork::OnRecvDataMsg(net::NetMsg msg) {
    Message message;
    message.isError = msg.msgHead.mType == net::MsgType::MSG_TYPE_ERROR;
    // An error travels as command 0 with the failed command in fromCmdId: an error for command 12
    // becomes (0, 12), a normal message 12 becomes (12, 0).
    message.cmdId = message.isError ? 0 : msg.msgHead.mCmd;
    message.fromCmdId = message.isError ? msg.msgHead.mCmd : 0;
    message.bytes = std::move(msg.msgBody);
    std::lock_guard guard(lock_);
    received_.push_back(std::move(message));
}

void NetWork::OnDisConnect() {
    _isRun = false;
    Common::ChildThreadCall([this] {
        for (const DisConnectEvent::Handler& handler : *disConnectEvent.Snapshot()) handler();
    });
}

void NetWork::EnqueueMessage(int cmdId, Bytes bytes, int fromCmdId) {
    std::lock_guard guard(lock_);
    received_.push_back({cmdId, std::move(bytes), fromCmdId, false});
}

void NetWork::RecvMessage() {
    // Tested again for each message, so a handler that calls Pause or Close leaves the rest queued
    // until Resume. The lock is dropped before dispatch, which lets handlers enqueue.
    while (_isRun) {
        Message message;
        {
            std::lock_guard guard(lock_);
            if (received_.empty()) return;
            message = std::move(received_.front());
            received_.pop_front();
        }
        if (message.isError) Debuger::Log("network -> onerror ,cmdId : " + std::to_string(message.fromCmdId));
        DispatchNetMessage(message.cmdId, message.bytes, message.fromCmdId);
    }
}

void NetWork::DispatchNetMessage(int cmdId, const Bytes& bytes, int fromCmdId) {
    // Keeps the snapshot alive for the whole loop. The catch inside it stops one failing handler
    // from silencing those after it.
    const auto handlers = netMsgEvent.Snapshot();
    for (const MsgEvent::Handler& handler : *handlers) {
        try {
            handler(cmdId, bytes, fromCmdId);
        } catch (const std::exception& e) {
            engine::Debug::LogException("network -> a handler of command " + std::to_string(cmdId) +
                                        " failed: " + e.what());
        }
    }
}

void NetWork::Pause() {
    Debuger::LogDebug("network -> pause");
    _isRun = false;
}

void NetWork::Resume() {
    Debuger::LogDebug("network -> resume");
    _isRun = true;
}

void NetWork::Close() {
    _isRun = false;
    // The client object stays in _tcp, so a later ConnectServer reuses it. The disconnect handlers
    // then run directly on the calling thread.
    if (const std::shared_ptr<net::TCPClict> tcp = TCP()) tcp->Close(true);
    for (const DisConnectEvent::Handler& handler : *disConnectEvent.Snapshot()) handler();
}

std::shared_ptr<net::TCPClict> NetWork::TCP() {
    std::lock_guard guard(lock_);
    return _tcp;
}

std::size_t NetWork::QueuedCount() {
    std::lock_guard guard(lock_);
    return received_.size();
}

void NetWork::ResetForTests() {
    std::shared_ptr<net::TCPClict> tcp;
    {
        std::lock_guard guard(lock_);
        tcp = std::move(_tcp);
        received_.clear();
    }
    _isRun = true;
}

}  // namespace game
