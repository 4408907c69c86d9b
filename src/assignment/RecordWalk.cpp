#include "assignment/RecordWalk.h"

#include "assignment/RecordLayout.h"

namespace {
// Characters 3 and 4 of an AirportId stand for blanks when they are NUL; 1, 2 and 5 stay as stored.
std::string AirportIdAt(const FileImageBytes& image, std::int32_t position) {
    std::string id;
    for (int i = 0; i < 5; ++i)
        id.push_back(static_cast<char>(ReadByte(image, position + i)));
    for (int i : {2, 3})
        if (id[static_cast<std::size_t>(i)] == '\0') id[static_cast<std::size_t>(i)] = ' ';
    return id;
}

std::string NameAt(const FileImageBytes& image, std::int32_t position) {
    std::string name;
    for (int i = 0; i < 3; ++i)
        name.push_back(static_cast<char>(ReadByte(image, position + i)));
    return name;
}
} // namespace

void WalkChosenRecord(ProgramState& state) {
    const auto layout = LocateRecord(state.FileImage, state.SelectedOffset);
    if (!layout) throw std::logic_error("the record walk was given a damaged record");
    const FileImageBytes& image = state.FileImage;

    state.FlightLevelPos = layout->FlightLevelPos();
    state.DepartureId = AirportIdAt(image, layout->D);
    state.DepartureRunwayTablePos = layout->DepartureRunwayTablePos();
    state.DepartureRunwayList.clear();
    for (int k = 0; k < layout->DepartureRunwayCount; ++k)
        state.DepartureRunwayList.push_back(DepartureRunwayNode{
            static_cast<std::uint8_t>(k), NameAt(image, state.DepartureRunwayTablePos + 13 * k)});

    state.DestinationId = AirportIdAt(image, layout->A);
    state.ArrivalRunwayTablePos = layout->ArrivalRunwayTablePos();
    state.ArrivalRunwayList.clear();
    for (int k = 0; k < layout->ArrivalRunwayCount; ++k) {
        ArrivalRunwayNode node{
            static_cast<std::uint8_t>(k), NameAt(image, state.ArrivalRunwayTablePos + 15 * k), {}};
        for (int i = 0; i < 15; ++i)
            node.Entry[static_cast<std::size_t>(i)] =
                ReadByte(image, state.ArrivalRunwayTablePos + 15 * k + i);
        state.ArrivalRunwayList.push_back(node);
    }
    state.ImagePos = layout->E;
}
