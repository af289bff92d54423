// Fuzz entry for the chat box's receive path: the input is a run of chat
// messages as peers send them, each a length byte and that many bytes (a
// u16 sender index and UTF-16 text, as the network delivers them, unchecked).
// Each goes through the overlay's chat box in a scripted session of four
// machines; afterwards the document holds at most 100 lines of at most 150
// characters and the chat draws.
#include "engine/mem/heap.h"
#include "game/comm/fenet.h"
#include "tests/support/netpeer.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/kinds/chatbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool setUp()
{
    MEM_defaultflags = 0;
    if (MEM_init(8 << 20) <= 0)
        return false;
    FE_init(0);
    NETPEER_start(1, 3);
    uint8_t player[70] = {'A', 0, 'n', 0, 'n', 0};
    for (int32_t i = 0; i < 8; i++)
        FENET_control(5, player, i);
    // A name that fills its 25 units with no terminator.
    for (int32_t i = 0; i < 70; i++)
        player[i] = (uint8_t)(i % 2 ? 0 : 'a' + i % 26);
    FENET_control(5, player, 3);
    FE_updateChatEnable();
    return SCREEN_chatBox() != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready)
        return 0;
    FrontEndObject *chat = SCREEN_chatBox();
    for (size_t at = 0; at < size;) {
        size_t length = data[at++];
        if (length > size - at)
            length = size - at;
        // Exactly the message's bytes: a read past them is the sanitizers' to see.
        std::vector<uint8_t> message(data + at, data + at + length);
        WIDGET_chatReceive(chat, message.data(), (int32_t)message.size());
        at += length;
    }
    require(WIDGET_chatDocumentLines() <= CHAT_RECORDS);
    for (int32_t i = 0; i < WIDGET_chatDocumentLines(); i++) {
        const char16_t *line = WIDGET_chatDocumentLine(i);
        require(line != nullptr);
        int32_t n = 0;
        while (line[n])
            n++;
        require(n <= CHAT_LINECHARS);
    }
    FEOBJ_send(chat, OMSG_DRAW, 0, 1);
    FEOBJ_send(chat, CHAT_CLEAR, 0, 0);
    return 0;
}
