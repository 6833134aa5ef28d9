#pragma once

class TEventoNFe;
class TinutNFe;

// What the event printers read of the NF-e component they are linked to: its event batch and its number
// voiding (null when it holds none). The printers find it without linking the component's services.
class IEventosDoComponente {
public:
    virtual ~IEventosDoComponente() = default;
    virtual TEventoNFe *EventoNFe() const = 0;
    virtual TinutNFe *InutNFe() const = 0;
};
