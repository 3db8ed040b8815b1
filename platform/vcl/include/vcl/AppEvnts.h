// Application events: a hook on every message the application's loop or
// ProcessMessages retrieves, before it is dispatched.
#pragma once
#include "vcl/Forms.h"

class TApplicationEvents : public TComponent {
public:
    explicit TApplicationEvents(TComponent* owner);
    ~TApplicationEvents() override;
    // `handled` true skips the dispatch.
    TMessageEvent OnMessage;
};
