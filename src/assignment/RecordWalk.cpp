#include "assignment/RecordWalk.h"

#include "assignment/RecordLayout.h"

#include <stdexcept>

namespace {
// Characters 3 and 4 of an AirportId stand for blanks when they are NUL; 1, 2 and 5 stay as stored.
std::string AirportIdAt(const FileImageBytes& image, std::int32_t position) {
    std::string id(AirportIdLength, '\0');
    ReadBytes(image, position, id.data(), id.size());
    for (std::size_t i : {2u, 3u})
        if (id[i] == '\0') id[i] = ' ';
    return id;
}

std::string NameAt(const FileImageBytes& image, std::int32_t position) {
    std::string name(RunwayNameLength, '\0');
    ReadBytes(image, position, name.data(), name.size());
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
    walked.DepartureId = AirportIdAt(image, layout->DepartureBlock);
    positions.DepartureRunwayTablePos = layout->DepartureRunwayTablePos();
    auto& departures = walked.Runways.DepartureRunwayList;
    departures.reserve(static_cast<std::size_t>(layout->DepartureRunwayCount));
    for (int k = 0; k < layout->DepartureRunwayCount; ++k)
        departures.push_back(
            DepartureRunwayNode{static_cast<std::uint8_t>(k),
                                NameAt(image, DepartureRunwayPos(positions.DepartureRunwayTablePos, k))});

    walked.DestinationId = AirportIdAt(image, layout->DestinationBlock);
    positions.ArrivalRunwayTablePos = layout->ArrivalRunwayTablePos();
    auto& arrivals = walked.Runways.ArrivalRunwayList;
    arrivals.reserve(static_cast<std::size_t>(layout->ArrivalRunwayCount));
    for (int k = 0; k < layout->ArrivalRunwayCount; ++k) {
        const std::int32_t entry = ArrivalRunwayPos(positions.ArrivalRunwayTablePos, k);
        ArrivalRunwayNode& node = arrivals.emplace_back();
        node.Index = static_cast<std::uint8_t>(k);
        ReadBytes(image, entry, node.Entry.data(), node.Entry.size());
        // The Name is the entry's first bytes.
        node.Name.assign(reinterpret_cast<const char*>(node.Entry.data()), RunwayNameLength);
    }
    positions.EnvAreaPos = layout->EnvironmentArea;
    return walked;
}
