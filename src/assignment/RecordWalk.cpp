#include "assignment/RecordWalk.h"

#include "assignment/RecordLayout.h"

#include <stdexcept>

namespace {
// Characters 3 and 4 of an AirportId stand for blanks when they are NUL; 1, 2 and 5 stay as stored.
std::string AirportIdAt(const FileImageBytes& image, std::int32_t position) {
    std::string id;
    for (int i = 0; i < AirportIdLength; ++i)
        id.push_back(static_cast<char>(ReadByte(image, position + i)));
    for (int i : {2, 3})
        if (id[static_cast<std::size_t>(i)] == '\0') id[static_cast<std::size_t>(i)] = ' ';
    return id;
}

std::string NameAt(const FileImageBytes& image, std::int32_t position) {
    std::string name;
    for (int i = 0; i < RunwayNameLength; ++i)
        name.push_back(static_cast<char>(ReadByte(image, position + i)));
    return name;
}
} // namespace

WalkedRecord WalkChosenRecord(const FileImageBytes& image, std::int32_t selectedOffset) {
    const auto layout = LocateRecord(image, selectedOffset);
    if (!layout) throw std::logic_error("the record walk was given a damaged record");
    WalkedRecord walked;
    RecordPositions& positions = walked.Positions;
    positions.SelectedOffset = selectedOffset;

    positions.FlightLevelPos = layout->FlightLevelPos();
    walked.DepartureId = AirportIdAt(image, layout->D);
    positions.DepartureRunwayTablePos = layout->DepartureRunwayTablePos();
    for (int k = 0; k < layout->DepartureRunwayCount; ++k)
        walked.Runways.DepartureRunwayList.push_back(
            DepartureRunwayNode{static_cast<std::uint8_t>(k),
                                NameAt(image, DepartureRunwayPos(positions.DepartureRunwayTablePos, k))});

    walked.DestinationId = AirportIdAt(image, layout->A);
    positions.ArrivalRunwayTablePos = layout->ArrivalRunwayTablePos();
    for (int k = 0; k < layout->ArrivalRunwayCount; ++k) {
        const std::int32_t entry = ArrivalRunwayPos(positions.ArrivalRunwayTablePos, k);
        ArrivalRunwayNode node{static_cast<std::uint8_t>(k), NameAt(image, entry), {}};
        for (std::size_t i = 0; i < node.Entry.size(); ++i)
            node.Entry[i] = ReadByte(image, entry + static_cast<std::int32_t>(i));
        walked.Runways.ArrivalRunwayList.push_back(node);
    }
    positions.EnvAreaPos = layout->E;
    return walked;
}
