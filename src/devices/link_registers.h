// Registers of the link between instances (UDP), the program-message channel and the FTP upload.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/message_channel.h"
#include "platform/udp_socket.h"

struct Ai;

namespace devices {

struct LinkRegisters {
  // Set-up and sockets.
  bool LinkStarted = false;          // the socket library's use is open (between start-up and close-down)
  std::string HostIP;                // the address found for a peer given by name
  std::string LocalHostName, LocalHostIP;
  std::string UDPTXStatus, UDPRXStatus;
  int UDPResult = 0;                 // last result of bind, send or receive
  int UDPError = 0;                  // last socket error code
  platform::UdpSocket UDPTXSocket, UDPRXSocket;
  platform::Ipv4Address UDPLocalAddr, UDPAddr;
  bool UDPAddrValid = false;         // UDPAddr holds a real destination (the peer resolved)

  // Sending.
  std::string UDPExtraText;
  std::uint8_t UDPPacketReady = 0;
  std::string flightdata;            // the packet being built
  std::string UDPPendingPacket;      // a packet whose send failed, sent again once the link is up

  // Receiving.
  std::vector<char> ICSBuffer;       // the receive buffer (39500 bytes once first used)
  std::string UDPRXText, UDPLastRXText, UDPIncomingIP;
  int UDPPasswordPos = -1;
  std::string UDPLastPayload, UDPLastShownPayload, UDPLastEventText;
  char QTFLastInitial = 0;
  std::uint8_t NNEOnUDPOn = 0;
  int UDPRefusedCount = 0;           // text packets refused for their password
  bool InRecvIt = false;             // a receive step is running (its "ret" branch calls DoUDP)
  std::uint32_t UDPRXFrom = 0;       // the sender's address of the last text datagram (network order)
  // A text of the peer that this Ai said or took as input: sent back unchanged to where it came
  // from, two linked Ais would pass it to and fro for ever.
  std::string UDPEchoText, UDPEchoIP;
  std::uint32_t UDPEchoFrom = 0;

  // Program-message channel.
  platform::MessageChannel Channel;  // this Ai's own channel, named after its window title
  std::string WindowMessageText;
  int ChannelRefusedCount = 0;       // messages refused because another user sent them
  bool ChannelFolderNoted = false;   // the status line on a refused shared folder was shown

  // FTP upload and the Internet connection.
  int FTPTimeoutSeconds = 30;
  std::uint8_t InternetOn = 1;
};

}  // namespace devices
