// The placement order table: for each placement id, the networks to try and in which position.
// `ADNetwork` is one entry, `IDNetwork` holds every entry in insertion order and
// `NativeInsterAdOrder` is the holder kept in KestrovaAds.ni.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace OrvAdSdk {

class ADNetwork {
 public:
  ADNetwork(int setmp_id, std::string setadnetworkname, int setorder)
      : mp_id(setmp_id), network_adname(std::move(setadnetworkname)), netowrk_adorder(setorder) {}

  int mp_id;
  std::string network_adname;
  int netowrk_adorder;
};

class IDNetwork {
 public:
  void add_adnetwork(int setmp_id, std::string setname, int setorder) {
    adnetwork.emplace_back(setmp_id, std::move(setname), setorder);
  }

  // The names of a placement's networks at positions 0, 1, ... as the manager's lookup finds
  // them (the first entry holding each position), up to the first position nobody holds.
  [[nodiscard]] std::vector<std::string> InOrder(int mp_id) const {
    std::vector<std::string> names;
    for (int position = 0;; ++position) {
      const ADNetwork* found = nullptr;
      for (const ADNetwork& entry : adnetwork) {
        if (entry.mp_id == mp_id && entry.netowrk_adorder == position) {
          found = &entry;
          break;
        }
      }
      if (found == nullptr) return names;
      names.push_back(found->network_adname);
    }
  }

  // A deque: re-setting a placement drops its entries from the front without shifting the rest.
  std::deque<ADNetwork> adnetwork;
};

class NativeInsterAdOrder {
 public:
  void addata(int setmp_id, std::string setname, int setorder) {
    idnetowrk.add_adnetwork(setmp_id, std::move(setname), setorder);
  }

  IDNetwork idnetowrk;
};

}  // namespace OrvAdSdk
