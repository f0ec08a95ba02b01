// The worker around the WebAssembly module: takes the page's fields,
// computes, and posts the result back. It runs one computation at a time;
// the page ends it (terminate) to cancel one.
'use strict';

const modulBereit = SammelbilderModul(Object.assign(
    {zwischenstand: (fertig) => postMessage({art: 'fortschritt', fertig})},
    // The threads started by the threaded build load the module's script
    // from here.
    typeof HAUPTSKRIPT === 'undefined' ? {} :
                                         {mainScriptUrlOrBlob: HAUPTSKRIPT}));

// The fields in the order the module numbers them.
const FELDNAMEN = ['album', 'packung', 'laeufe', 'vorhanden', 'ohnedoppelte',
                   'preis', 'nachkauf', 'einzelpreis', 'sammler', 'packungen',
                   'startwert'];

// A field's text as UTF-16 code units in the module's memory, handed over.
function gibFeld(modul, welches, text) {
  const bytes = 2 * text.length + 2;
  const adresse = modul._malloc(bytes);
  modul.stringToUTF16(text, adresse, bytes);
  modul._sb_field(welches, adresse, text.length);
  modul._free(adresse);
}

function textAusSpeicher(modul, welcher) {
  return modul.UTF8ToString(modul._sb_text(welcher),
                            modul._sb_text_length(welcher));
}

modulBereit.then((modul) => {
  const geteilt = typeof SharedArrayBuffer !== 'undefined' &&
      modul.HEAPU8.buffer instanceof SharedArrayBuffer;
  postMessage({
    art: 'bereit',
    threads: typeof HAUPTSKRIPT !== 'undefined',
    speicher: geteilt ? modul.HEAPU8.buffer : null,
    adresse: modul._sb_runs_done_address(),
  });
  onmessage = (nachricht) => {
    const eingabe = nachricht.data;
    FELDNAMEN.forEach(
        (name, welches) => gibFeld(modul, welches, eingabe[name] || ''));
    const beginn = performance.now();
    const code = modul._sb_compute(eingabe.threads);
    const dauer = performance.now() - beginn;
    const [feld, satz, bericht, verteilung, csv, svg] =
        [0, 1, 2, 3, 4, 5].map((welcher) => textAusSpeicher(modul, welcher));
    postMessage(
        {art: 'ergebnis', code, feld, satz, bericht, verteilung, csv, svg,
         dauer});
  };
});
