/*
 * Turns ban file text into masked IPv4 entries and looks a host up among them. Load hands the open
 * file to Parse, which builds a whole new list and installs it only if every line can be read, so
 * a bad file leaves the old bans in force. ParseNetwork and ParseExpiry serve both Parse and
 * Entry, so both take the same address and date forms. Expiry is tested in Find, so lapsed entries
 * stay in the list.
 */
#include "server/BanList.h"

#include <arpa/inet.h>

#include <fstream>
#include <sstream>

namespace dm::net {

namespace {

// "2027-01-31" or "2027-01-31T12:30[:00]", UTC.
std::optional<std::time_t> ParseExpiry(const std::string& text) {
  std::tm tm{};
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char rest = 0;
  // The trailing %c catches text after the seconds: it makes seven fields, which neither form
  // below accepts.
  int fields = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &rest);
  bool dateOnly = fields == 3 && text.size() == 10;
  bool withTime = (fields == 5 || fields == 6) && text.size() >= 16;
  if (!dateOnly && !withTime) return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return timegm(&tm);
}

}  // namespace

bool BanList::ParseNetwork(const std::string& text, uint32_t& network, uint32_t& mask) {
  std::string address = text;
  int bits = 32;
  if (size_t slash = text.find('/'); slash != std::string::npos) {
    address = text.substr(0, slash);
    const std::string count = text.substr(slash + 1);
    if (count.empty() || count.size() > 2 || count.find_first_not_of("0123456789") != std::string::npos) return false;
    bits = std::stoi(count);
    if (bits > 32) return false;
  }
  in_addr parsed{};
  if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) return false;
  // Shifting a 32-bit value by 32 is undefined, so /0 is set apart; /24 shifts by 8 and gives
  // 0xFFFFFF00.
  mask = bits == 0 ? 0 : ~uint32_t{0} << (32 - bits);
  network = ntohl(parsed.s_addr) & mask;
  return true;
}

bool BanList::Parse(std::istream& in, const std::string& name, std::string* error) {
  std::vector<Ban> bans;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string address;
    if (!(words >> address)) continue;
    Ban ban;
    ban.address = address;
    if (!ParseNetwork(address, ban.network, ban.mask)) {
      if (error) *error = name + ":" + std::to_string(number) + ": \"" + address + "\" is not an IPv4 address or network";
      return false;
    }
    std::string word;
    if (words >> word) {
      // A leading digit and a first hyphen at index 4 mark a date, so "24h" starts a reason, while
      // "2027-spam" fails the whole file.
      if (std::isdigit(static_cast<unsigned char>(word[0])) && word.find('-') == 4) {
        ban.until = ParseExpiry(word);
        if (!ban.until) {
          if (error) *error = name + ":" + std::to_string(number) + ": \"" + word + "\" is not a date (YYYY-MM-DD[THH:MM])";
          return false;
        }
      } else {
        ban.reason = word;
      }
      std::string rest;
      std::getline(words, rest);
      if (size_t start = rest.find_first_not_of(" \t"); start != std::string::npos) {
        ban.reason += (ban.reason.empty() ? "" : " ") + rest.substr(start);
      }
      while (!ban.reason.empty() && (ban.reason.back() == ' ' || ban.reason.back() == '\t' || ban.reason.back() == '\r')) {
        ban.reason.pop_back();
      }
    }
    bans.push_back(std::move(ban));
  }
  bans_ = std::move(bans);
  return true;
}

bool BanList::Load(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = path + ": cannot be read";
    return false;
  }
  return Parse(in, path, error);
}

// The first match in file order wins. The pointer is into bans_, so it holds only until the next
// successful Parse or the end of the list.
const Ban* BanList::Find(const std::string& host, std::time_t now) const {
  uint32_t address = 0, mask = 0;
  if (bans_.empty() || !ParseNetwork(host, address, mask)) return nullptr;
  for (const Ban& ban : bans_) {
    if ((address & ban.mask) == ban.network && (!ban.until || now < *ban.until)) return &ban;
  }
  return nullptr;
}

std::optional<std::string> BanList::Entry(const std::string& address, const std::string& until,
                                          const std::string& reason) {
  uint32_t network = 0, mask = 0;
  if (!ParseNetwork(address, network, mask)) return std::nullopt;
  if (!until.empty() && !ParseExpiry(until)) return std::nullopt;
  std::string line = address;
  if (!until.empty()) line += " " + until;
  // One line, whatever the reason held.
  std::string text;
  // A '#' would start a comment when the line is read back and cut the reason short, so it is
  // blanked along with the line breaks.
  for (char c : reason) text += (c == '\n' || c == '\r' || c == '#') ? ' ' : c;
  if (!text.empty()) line += " " + text;
  return line;
}

}  // namespace dm::net
