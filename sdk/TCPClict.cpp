/*
 * Outgoing messages are framed, appended to a fixed send buffer and handed to the socket as one
 * block; incoming bytes go into a fixed receive buffer, are cut into frames, inflated where
 * flagged and passed to netDataRecv. StartConn wires the socket's callbacks to OnConnectResult,
 * OnRecvMessage and Drop, which compare the calling socket with the current one. One recursive
 * lock guards the buffers and the socket pointer, so locked methods can call each other. Connect
 * must come before sending: without a socket nothing is queued.
 */
#include "sdk/TCPClict.h"

#include <zlib.h>

#include <algorithm>
#include <exception>

#include "core/platform/Debuger.h"

namespace game::net {

using SDK::Scripts::Utils::Debuger;

TCPClict::TCPClict(std::string ip, int port, Events events) : events_(std::move(events)) {
    Debuger::LogDebug("tcp -> server : " + ip + " : " + std::to_string(port));
    OnInit(std::move(ip), port);
    Reset();
}

TCPClict::~TCPClict() {
    std::shared_ptr<UDSocket> socket;
    {
        std::lock_guard guard(_locker);
        socket = std::move(_udsocket);
    }
    if (socket) {
        // Clearing the listener first keeps the close from calling back into a client being
        // destroyed; the close itself runs outside the client lock.
        socket->ClearListener();
        socket->Close();
    }
}

void TCPClict::OnInit(std::string ip, int port) {
    std::lock_guard guard(_locker);
    _ip = std::move(ip);
    _port = port;
}

bool TCPClict::IsConnected() {
    std::lock_guard guard(_locker);
    return _udsocket && _udsocket->IsConnected();
}

void TCPClict::Connect() {
    Close(true);
    StartConn();
}

void TCPClict::StartConn() {
    std::shared_ptr<UDSocket> socket;
    bool started = false;
    {
        std::lock_guard guard(_locker);
        if (!_udsocket) _udsocket = UDSocket::Create();
        socket = _udsocket;
        // The socket stores these callbacks, so a strong pointer to it would be a cycle that keeps
        // it alive, and one to the client would do the same through `_udsocket`.
        std::weak_ptr<UDSocket> weak = socket;
        std::weak_ptr<TCPClict> client = weak_from_this();
        socket->SetListener({
            [client, weak](bool ok) {
                if (auto self = client.lock()) self->OnConnectResult(weak.lock(), ok);
            },
            [client, weak](const std::uint8_t* msg, std::size_t len) {
                if (auto self = client.lock()) self->OnRecvMessage(msg, len, weak.lock().get());
            },
            [client, weak] {
                if (auto self = client.lock()) self->Drop(weak.lock());
            },
        });
        started = socket->Connect(_ip, _port);
    }
    // A refused start, such as an empty address, gets no callback from the socket, so the failure
    // is reported here, after the lock is released.
    if (!started) OnConnectResult(socket, false);
}

void TCPClict::OnConnectResult(const std::shared_ptr<UDSocket>& from, bool ok) {
    {
        std::lock_guard guard(_locker);
        if (!from || from != _udsocket) return;  // an earlier attempt
        // A failed socket is discarded, so the next Connect creates a fresh one and sends made in
        // between return 0 instead of filling the buffer.
        if (!ok) {
            _udsocket->ClearListener();
            _udsocket.reset();
        }
    }
    if (events_.netConnEvent) events_.netConnEvent(ok);
}

void TCPClict::Drop(const std::shared_ptr<UDSocket>& from) {
    {
        std::lock_guard guard(_locker);
        if (!from || from != _udsocket) return;
    }
    Close(false);
}

void TCPClict::Close(bool isUp) {
    {
        std::lock_guard guard(_locker);
        if (!_udsocket) return;
        // Cleared before the socket closes, or its disconnect callback would come back through
        // Drop and raise netDisEvent inside this lock.
        _udsocket->ClearListener();
        // The flush posts its bytes ahead of the close, and the socket puts off closing until its
        // queue is written. It must precede Reset, which empties the send buffer.
        if (isUp) SendMessage();
        Reset();
        if (_udsocket->HasSocket()) _udsocket->Close();
        _udsocket.reset();
    }
    if (!isUp && events_.netDisEvent) events_.netDisEvent();
}

void TCPClict::Reset() {
    std::lock_guard guard(_locker);
    _bufferRecv.assign(MSGSIZE::MAX_RECV_BUF_SIZE, 0);
    _bufferSend.assign(MSGSIZE::MAX_SEND_BUF_SIZE, 0);
    _bufRecv_len = 0;
    _bufSend_len = 0;
}

int TCPClict::SendMsg(int cmdID, int reqID, int option, const Bytes& msg, int reserveId) {
    NetMsg frame;
    frame.msgHead.mType = MsgType::MSG_TYPE_REQ;
    frame.msgHead.mOption = static_cast<std::uint8_t>(option);
    frame.msgHead.mReserve = static_cast<std::int16_t>(reserveId);
    frame.msgHead.mCmd = cmdID;
    frame.msgHead.mSeq = reqID;
    frame.msgHead.mLen = static_cast<std::int32_t>(msg.size()) + NetMsg::MSG_HEADER_LEN;
    frame.msgBody = msg;
    if (msg.size() + NetMsg::MSG_HEADER_LEN > static_cast<std::size_t>(MSGSIZE::MAX_SEND_BUF_SIZE)) {
        std::lock_guard guard(_locker);
        return _udsocket ? -1 : 0;
    }
    Bytes bytes;
    if (!frame.ObjectToBytes(bytes)) {
        Debuger::LogError("SendMsg faild!");
        return 0;
    }
    // The result tells that the frame was queued, not that it was sent. When the buffer is full
    // (-1), the flush still runs and can make room for a later try.
    const int cached = CacheSendBuffer(bytes, static_cast<int>(bytes.size()));
    SendMessage();
    return cached;
}

int TCPClict::CacheSendBuffer(const Bytes& bytes, int len) {
    std::lock_guard guard(_locker);
    if (!_udsocket) return 0;
    if (len < 0 || static_cast<std::size_t>(len) > bytes.size()) return 0;
    if (_bufSend_len + len > MSGSIZE::MAX_SEND_BUF_SIZE) return -1;
    std::copy(bytes.begin(), bytes.begin() + len, _bufferSend.begin() + _bufSend_len);
    _bufSend_len += len;
    return len;
}

int TCPClict::SendMessage() {
    std::lock_guard guard(_locker);
    if (!_udsocket || !_udsocket->IsConnected()) return -1;
    if (_bufSend_len > 0) {
        Bytes pending(_bufferSend.begin(), _bufferSend.begin() + _bufSend_len);
        // The bytes are dropped once the socket has taken them or turns out to be disconnected; if
        // it refuses while still connected, they stay for the next call.
        if (_udsocket->SendMsg(std::move(pending)) || !_udsocket->IsConnected()) {
            std::fill(_bufferSend.begin(), _bufferSend.end(), std::uint8_t{0});
            _bufSend_len = 0;
        }
    }
    return 1;
}

void TCPClict::OnRecvMessage(const std::uint8_t* msg, std::size_t len, const UDSocket* from) {
    std::vector<NetMsg> messages;
    bool broken = false;
    {
        std::lock_guard guard(_locker);
        if (!_udsocket || (from && from != _udsocket.get())) return;
        // A receive may bring more than the buffer holds: take what fits, cut
        // frames, go on. A full buffer that holds no whole frame never will.
        std::size_t done = 0;
        while (done < len && !broken) {
            // A buffer still full after parsing ends the loop, so the next pass has room for at
            // least one byte and `done` advances.
            const std::size_t room = static_cast<std::size_t>(MSGSIZE::MAX_RECV_BUF_SIZE - _bufRecv_len);
            const std::size_t take = std::min(room, len - done);
            std::copy(msg + done, msg + done + take, _bufferRecv.begin() + _bufRecv_len);
            _bufRecv_len += static_cast<int>(take);
            done += take;
            broken = !ParseMessage(messages);
            if (!broken && _bufRecv_len == MSGSIZE::MAX_RECV_BUF_SIZE) {
                Debuger::LogError("tcp -> receive buffer full: a frame longer than " +
                                  std::to_string(MSGSIZE::MAX_RECV_BUF_SIZE) + " bytes; dropping the connection");
                broken = true;
            }
        }
    }
    // Frames cut before the stream broke are still delivered, ahead of the drop.
    Deliver(messages);
    if (broken) Close(false);
}

bool TCPClict::ParseMessage(std::vector<NetMsg>& out) {
    std::lock_guard guard(_locker);
    std::size_t consumed = 0;
    bool ok = true;
    while (static_cast<int>(consumed) < _bufRecv_len) {
        NetMsg msg;
        std::size_t offset = consumed;
        int ret = 0;
        if (!msg.BytesToObject(_isConnSvr, _bufferRecv, offset, _bufRecv_len - static_cast<int>(consumed), ret)) {
            // A result of -1 marks a broken stream; any other failure means an incomplete frame,
            // whose bytes stay buffered until more arrive.
            ok = ret != -1;
            break;
        }
        if (msg.msgHead.mOption & kGzipOption) {
            std::optional<Bytes> body = UnZip(msg.msgBody);
            if (!body) {
                ok = false;
                break;
            }
            msg.msgBody = std::move(*body);
        }
        consumed = offset;
        out.push_back(std::move(msg));
    }
    // Moves the unfinished rest to the front: with 100 bytes buffered and two frames of 40 cut,
    // bytes 80 to 99 go to 0 to 19 and the length becomes 20. A broken stream is left as it is,
    // since the caller closes and resets.
    if (ok && consumed > 0) {
        const auto begin = _bufferRecv.begin();
        std::copy(begin + static_cast<std::ptrdiff_t>(consumed), begin + _bufRecv_len, begin);
        _bufRecv_len -= static_cast<int>(consumed);
        std::fill(begin + _bufRecv_len, _bufferRecv.end(), std::uint8_t{0});
    }
    return ok;
}

void TCPClict::Deliver(std::vector<NetMsg>& messages) {
    if (!events_.netDataRecv) return;
    for (NetMsg& msg : messages) {
        // An exception from the listener must not cost the messages behind it, so it is logged and
        // the loop goes on.
        try {
            events_.netDataRecv(std::move(msg));
        } catch (const std::exception& e) {
            Debuger::LogError(std::string("tcp -> a listener of a received message failed: ") + e.what());
        }
    }
}

std::optional<Bytes> TCPClict::UnZip(const Bytes& source) {
    z_stream stream{};
    // 15 is the largest window size; adding 16 makes zlib accept a gzip wrapper only, not a zlib
    // or raw stream.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) {
        Debuger::LogError("unzip error : inflateInit2 failed");
        return std::nullopt;
    }
    Bytes out;
    Bytes chunk(MSGSIZE::MAX_RECV_BUF_SIZE);
    stream.next_in = const_cast<Bytef*>(source.data());
    stream.avail_in = static_cast<uInt>(source.size());
    int status = Z_OK;
    // Each pass inflates up to one chunk. Z_STREAM_END is the one good exit; a truncated or empty
    // source ends in Z_BUF_ERROR, once no progress is possible.
    while (status == Z_OK) {
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = chunk.size() - stream.avail_out;
        // Tested before appending, so `out` never grows past the limit; Z_MEM_ERROR then selects
        // the log text below.
        if (out.size() + produced > kMaxInflated) {
            status = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
        if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // input ended before the stream did
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        Debuger::LogError(std::string("unzip error : ") + (status == Z_MEM_ERROR ? "the body inflates past the limit"
                                                                                 : "broken or truncated gzip body"));
        return std::nullopt;
    }
    return out;
}

int TCPClict::BufferedRecv() {
    std::lock_guard guard(_locker);
    return _bufRecv_len;
}

int TCPClict::BufferedSend() {
    std::lock_guard guard(_locker);
    return _bufSend_len;
}

}  // namespace game::net
