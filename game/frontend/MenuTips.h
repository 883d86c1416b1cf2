#pragma once
// The main menu's built-in tips: 17 for single player and online, 20 for the campaign.

#include <string>
#include <vector>

namespace dm {

struct MenuTips {
  static const std::vector<std::string>& English();
  static const std::vector<std::string>& Spanish();
  static const std::vector<std::string>& EnglishCampaign();
  static const std::vector<std::string>& SpanishCampaign();
};

}  // namespace dm
