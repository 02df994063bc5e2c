#pragma once

// How an attempt ended; each kind has its own outcome screen.
enum class OutcomeKind {
    invalidApplication, // the designated bundle is not the product
    requestSent,        // the migration service accepted the request
    invalidRequest,     // the request failed; the detail text says how
    alreadyRequested,   // a request was accepted on an earlier run
};
