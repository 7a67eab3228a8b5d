/*
 * Builds a message's text from its class word and the optional text after it.
 */
#include "foundation/message_classes.h"

TextString ClassedMessage(MessageClass kind, const char* text) {
    TextString message(MessageClassWord(kind));
    if (text) message.Append(text);
    return message;
}
