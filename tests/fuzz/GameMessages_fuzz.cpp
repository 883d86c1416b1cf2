// Fuzzes what the game does with what other players send. A hostile player in a Classic room
// on "Wiki" creates copies of every networked template and feeds them, and the host's own
// objects, state streams and remote calls built from the input; the room relays them to the
// host's world as it would any player's. Property: nothing crashes, leaks or reads out of
// bounds, and the host's world goes on stepping. (The decoders themselves are wire_fuzz's.)
//
// Input: records of [op][target][length][payload...], read until the input ends:
//   op % 4 == 0: a state stream on the target view, its values read from the payload;
//   op % 4 == 1: a remote call on the target view: a method of the wire contract (or the
//                payload's own name), with arguments read from the payload;
//   op % 4 == 2: frames of the host's world;
//   op % 4 == 3: the hostile player creates one more copy, of the template the target picks
//                (or of a name from the payload), where the payload says.
// The target view is one of the hostile player's copies or one of the host's networked
// objects, picked by index. A payload value is a tag byte then 4 bytes (an int or a float, so
// NaNs and infinities come too) or a length byte and a string.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "engine/net/InProcessHub.h"
#include "engine/net/NetClient.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/InputField.h"
#include "engine/world/World.h"
#include "game/online/LobbyClassic.h"
#include "game/common/WireContract.h"
#include "protocol/WireCodec.h"

namespace {

using namespace dm;
namespace msg = dm::net::msg;

constexpr float kFrame = 1.0f / 50.0f;
constexpr const char* kZombie = "PogrelZombie";

// Reads the payload's values in turn; past the end it reads zeros.
class PayloadReader {
 public:
  explicit PayloadReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool Done() const { return at_ >= bytes_.size(); }
  uint8_t Byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
  uint32_t Word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= static_cast<uint32_t>(Byte()) << (8 * i);
    return w;
  }
  float Float() {
    uint32_t w = Word();
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
  }
  std::string String() {
    std::string s;
    for (uint8_t n = Byte(); n > 0 && !Done(); --n) s.push_back(static_cast<char>(Byte()));
    return s;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// The host's world in a room of its own, and a second player who speaks the wire directly.
class Room {
 public:
  Room() {
    WorldOptions options;
    options.seed = 1;
    options.net = std::make_unique<net::NetClient>();
    options.net->UseTransport(hub_.CreateTransport());
    host_ = std::make_unique<World>(std::move(options));
    if (const ErrorText error = host_->scenes().LoadSceneNow("Conexion"); !error.empty())
      throw std::runtime_error(error);
    FramesUntil([&] { return host_->net().InLobby(); });
    LobbyClassic* lobby = LobbyClassic::Instance(*host_);
    lobby->MapName("Wiki");
    lobby->AmbientName("Night");
    lobby->AmbientType(1);
    lobby->GameMode(wire::kClassic);
    lobby->roomName->text = "Fuzz";
    const std::string version = lobby->gameVersion;  // the lobby goes with its scene
    lobby->CreateRoom();
    FramesUntil([&] { return host_->scenes().ActiveSceneName() == "Wiki"; });

    rogue_ = hub_.CreateTransport();
    rogue_->Connect();
    Send(msg::Hello{version, "Rogue"});
    Send(msg::JoinRoom{"Fuzz"});
    FramesUntil([&] { return actor_ != 0; });
    Frames(5);
  }

  void Run(std::span<const uint8_t> data) {
    PayloadReader in(data);
    while (!in.Done()) {
      const uint8_t op = in.Byte(), target = in.Byte(), length = in.Byte();
      std::vector<uint8_t> payload;
      for (uint8_t i = 0; i < length && !in.Done(); ++i) payload.push_back(in.Byte());
      PayloadReader p(payload);
      switch (op % 4) {
        case 0: Send(msg::State{View(target), Stream(p)}); break;
        case 1: Send(Call(View(target), p)); break;
        case 2: Frames(1 + target % 8); break;
        default: Create(target, p);
      }
      Pump();
    }
    Frames(3);
    // The copies go, so that every input starts from the host's own objects and a fresh set.
    for (int32_t view : copies_) Send(msg::Destroy{view});
    copies_.clear();
    Frames(2);
  }

 private:
  template <class Message>
  void Send(const Message& m) {
    rogue_->Send(net::Encode(msg::ClientMessage{m}), true);
  }

  void Pump() {
    hub_.Pump();
    if (!rogue_) return;
    for (auto& event : rogue_->Poll()) {
      if (event.kind != net::TransportEvent::Kind::Packet) continue;
      auto m = net::DecodeServerMessage(event.data);
      if (!m) continue;
      if (auto* joined = std::get_if<msg::JoinedRoom>(&*m)) actor_ = joined->localActor;
    }
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      host_->Step(kFrame);
      Pump();
    }
  }

  template <class F>
  void FramesUntil(F&& done) {
    for (int i = 0; i < 1000 && !done(); ++i) Frames(1);
    if (!done()) std::abort();  // the fixture itself is broken: no input can be judged
  }

  // One of the rogue's copies (when it has any) or one of the host's networked objects.
  int32_t View(uint8_t target) {
    if (target == 0xff) return int32_t{0xff} << 16;  // nobody's
    std::vector<int32_t> views(copies_);
    for (const auto& o : host_->Objects())
      if (o->viewId != 0 && !o->IsDestroyed()) views.push_back(o->viewId);
    return views.empty() ? 1 : views[target % views.size()];
  }

  static net::StreamData Stream(PayloadReader& p) {
    net::StreamData values;
    while (!p.Done()) {
      if (p.Byte() % 2) values.emplace_back(p.Float());
      else values.emplace_back(static_cast<int32_t>(p.Word()));
    }
    return values;
  }

  static msg::Rpc Call(int32_t view, PayloadReader& p) {
    msg::Rpc call;
    call.viewId = view;
    const uint8_t which = p.Byte();
    constexpr size_t kCalls = std::size(wire::kRemoteCalls);
    call.method = which < 3 * kCalls ? std::string(wire::kRemoteCalls[which % kCalls].method) : p.String();
    call.target = p.Byte() % 2 ? net::RpcTarget::AllBuffered : net::RpcTarget::All;
    while (!p.Done()) {
      if (p.Byte() % 2) call.args.emplace_back(p.String());
      else call.args.emplace_back(static_cast<int32_t>(p.Word()));
    }
    return call;
  }

  void Create(uint8_t target, PayloadReader& p) {
    constexpr size_t kChoices = wire::kTemplates.size() + 2;
    const size_t which = target % kChoices;
    msg::Instantiate spawn;
    spawn.viewId = actor_ * net::kViewIdsPerActor + 1 + static_cast<int32_t>(next_++ % (net::kViewIdsPerActor - 1));
    spawn.templateName = which < wire::kTemplates.size() ? wire::kTemplates[which]
                         : which == wire::kTemplates.size() ? kZombie
                                                            : p.String();  // any name at all
    spawn.position = {p.Float(), p.Float(), p.Float()};
    spawn.rotation = {p.Float(), p.Float(), p.Float(), p.Float()};
    spawn.roomObject = p.Byte() % 2;
    Send(spawn);
    copies_.push_back(spawn.viewId);
  }

  net::InProcessHub hub_;
  std::unique_ptr<World> host_;
  std::unique_ptr<net::Transport> rogue_;
  int32_t actor_ = 0;
  uint32_t next_ = 0;
  std::vector<int32_t> copies_;
};

// Little-endian bytes of a value, for the seeds.
void Put(std::vector<uint8_t>& out, uint32_t w) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
}
void PutFloat(std::vector<uint8_t>& out, float f) {
  uint32_t w;
  std::memcpy(&w, &f, sizeof w);
  Put(out, w);
}
void Record(std::vector<uint8_t>& out, uint8_t op, uint8_t target, const std::vector<uint8_t>& payload) {
  out.insert(out.end(), {op, target, static_cast<uint8_t>(payload.size())});
  out.insert(out.end(), payload.begin(), payload.end());
}

}  // namespace

namespace dm::fuzz {

// One seed per template: a copy of it at the origin, each stream layout's values well formed
// on it, then every remote call of the contract with its own arguments.
std::vector<std::vector<uint8_t>> Seeds() {
  std::vector<std::vector<uint8_t>> seeds;
  for (uint8_t t = 0; t <= wire::kTemplates.size(); ++t) {
    std::vector<uint8_t> seed, place;
    for (int i = 0; i < 6; ++i) PutFloat(place, 0.0f);
    PutFloat(place, 1.0f);
    place.push_back(t == wire::kTemplates.size());
    Record(seed, 3, t, place);
    Record(seed, 2, 2, {});
    for (const auto& layout : wire::kStreams) {
      std::vector<uint8_t> values;
      for (size_t f = 0; f < layout.fieldCount; ++f) {
        const size_t floats = wire::FloatsIn(layout.fields[f]);
        for (size_t i = 0; i < (floats ? floats : 1); ++i) {
          values.push_back(floats ? 1 : 0);
          floats ? PutFloat(values, i == 3 ? 1.0f : 0.5f) : Put(values, 3);
        }
      }
      Record(seed, 0, 0, values);
    }
    for (uint8_t c = 0; c < std::size(wire::kRemoteCalls); ++c) {
      const wire::RemoteCall& call = wire::kRemoteCalls[c];
      std::vector<uint8_t> payload{c, 0};
      for (size_t a = 0; a < call.argCount; ++a) {
        if (call.args[a] == wire::ArgType::Int) payload.push_back(0), Put(payload, 1);
        else payload.insert(payload.end(), {1, 2, 'h', 'i'});
      }
      Record(seed, 1, 0, payload);                              // on the copy
      Record(seed, 1, static_cast<uint8_t>(c * 7 + 1), payload);  // on one of the host's objects
    }
    Record(seed, 2, 7, {});
    seeds.push_back(std::move(seed));
  }
  return seeds;
}

}  // namespace dm::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Room* room = new Room();  // one room for every input: setting it up takes a second
  room->Run({data, size});
  return 0;
}
