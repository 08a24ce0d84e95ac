// The placement order table: for each placement id, the networks to try and in which position.
// `ADNetwork` is one entry, `IDNetwork` holds every entry in insertion order and
// `NativeInsterAdOrder` is the holder kept in KestrovaAds.ni.
#pragma once

#include <deque>
#include <string>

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
