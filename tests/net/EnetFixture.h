#pragma once
// NetClients with EnetTransport against a real dreadmoor-server process on loopback. Every
// wait is bounded by a deadline of a few seconds.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HubFixture.h"
#include "Recorder.h"
#include "ServerProcess.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetClient.h"

namespace dm::net::test {

class EnetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server.Start(&error, ServerArguments())) << error;
  }
  // Options the server starts with, beyond its loopback port.
  virtual std::vector<std::string> ServerArguments() const { return {}; }

  HubClient& Connect(const std::string& nick) {
    clients.push_back(std::make_unique<HubClient>());
    HubClient& c = *clients.back();
    c.net.SetListener(&c.rec);
    c.net.SetNickName(nick);
    c.net.UseTransport(std::make_unique<EnetTransport>("127.0.0.1", server.Port(), 2000));
    EXPECT_TRUE(c.net.ConnectUsingSettings("v1.5"));
    EXPECT_TRUE(RunUntil([&] { return c.net.InLobby(); })) << nick << " never reached the lobby";
    c.rec.Take();
    return c;
  }

  // Services every client until the condition holds or a few seconds pass.
  bool RunUntil(const std::function<bool()>& done, double seconds = 5.0) {
    auto start = std::chrono::steady_clock::now();
    auto deadline = start + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() + clock;
      for (auto& c : clients) c->net.Service(now);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  static bool Saw(const HubClient& c, const std::string& prefix) { return !c.rec.Only(prefix).empty(); }

  ServerProcess server;
  std::vector<std::unique_ptr<HubClient>> clients;
  double clock = 0.0;
};

}  // namespace dm::net::test
