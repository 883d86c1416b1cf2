/*
 * Supplies the main menu's tips as four fixed lists, one English and one Spanish for general play
 * and another pair for the campaign. Each function builds its list on its first call and then
 * hands out a reference to that same list, so the calls can come in any order and depend on no
 * other state. Within a pair the position is the link between languages: an index chosen for one
 * list gives the same tip in its translation. The general and campaign pairs have different
 * lengths and orders, so an index must not be carried from one pair to the other.
 */
#include "game/frontend/MenuTips.h"

namespace dm {

// Index i of an English list is the same tip as index i of its Spanish list.

const std::vector<std::string>& MenuTips::English() {
  // Being a local static, the list is built once, when control first reaches this line, and it
  // lives until the program ends. Keep the comma after each string: C++ joins neighbouring
  // literals, so a lost comma would merge two tips, leave 16 entries instead of 17 and shift every
  // later index against the Spanish list.
  static const std::vector<std::string> tips = {
      "Tip: Running for a long time can tire you out. Just do it when necessary.",
      "Tip: Batteries discharge quickly. Collect as many as you can to have a spare.",
      "Tip: In the campaign: try to stay close to Zizedor for as long as you need to be with him.",
      "Tip: The fury of the enemies makes them faster and more dangerous.",
      "Tip: In Slaughter: if you are a regenerated work as a team with the zombies.",
      "Tip: In campaign: the marks do not indicate where the objects are. They only mark a nearby area.",
      "Tip: Torches can help you see without the flashlight. Take the opportunity to save batteries.",
      "Tip: If you are good at close combat, use the knife so you don't worry about ammo.",
      "Tip: In Campaign: You can trust Zizedor to facilitate the fight.",
      "Tip: In Slaughter watch out for the regenerated player. A single attack is instakill.",
      "Tip: Use chat to communicate with others players.",
      "Tip: If the game is not going very well, you can lower the graphics in the settings.",
      "Tip: For PC users: You can disable Renders to make the game flow better.",
      "Tip: In multiplayer: there are batteries and ammunition scattered on the map. Only use what is necessary.",
      "Tip: For Android users: you can activate the optimization full so that the game flows much better.",
      "Tip: In Slaughter: If you are regenerated, learn to use your advantages to win the game.",
      "Tip: Regenerates are immune to attack. You can only kill zombies."};
  // Returning a reference copies nothing, and it stays valid after the call because the list is
  // static. The list is const, so a caller that wants to reorder or extend the tips has to take
  // its own copy.
  return tips;
}

// Insert, remove or move a tip here and in English() together. For example, index 6 is the torch
// tip in both; adding a tip before it in one list only would pair the torches with a different tip
// in the other language.
const std::vector<std::string>& MenuTips::Spanish() {
  // The accented letters make these strings longer in bytes than in characters when encoded as
  // UTF-8, so size() on a tip is no measure of its width on screen, and cutting one at a byte
  // count could split a letter.
  static const std::vector<std::string> tips = {
      "Consejo: Correr por mucho tiempo puede cansarte. Solo hazlo cuando sea necesario.",
      "Consejo: Las baterías se descargan rápido. Recoge todas las que puedas para tener de repuesto.",
      "Consejo: En campaña: trata de mantenerte cerca de Zizedor todo el tiempo que debas estar con él.",
      "Consejo: La furia de los enemigos los hace más rápidos y peligrosos.",
      "Consejo: En Masacre: si eres un regenerado trabaja en equipo con los zombis.",
      "Consejo: En campaña: las marcas no indican dónde están los objetos o personas. Solo marcan una zona cercana al objetivo.",
      "Consejo: Las antorchas pueden ayudarte a ver sin necesidad de la linterna. Aprovecha para ahorrar baterías.",
      "Consejo: Si eres bueno con combate cuerpo a cuerpo, usa el cuchillo para no preocuparte de munición.",
      "Consejo: En campaña: puedes apoyarte de Zizedor para que los combates sean más fáciles.",
      "Consejo: En Masacre ten cuidado con el jugador regenerado. Mata de un solo ataque.",
      "Consejo: Usa el chat para comunicarte con los demás.",
      "Consejo: Si no te va muy bien el juego, puedes bajar los gráficos en configuración.",
      "Consejo: Para los usuarios de PC: puedes desactivar los Renders para que el juego fluya mejor.",
      "Consejo: En multijugador: hay baterías y munición esparcidas por el mapa. Solo usa lo necesario.",
      "Consejo: Para los usarios de Android: Pueden activar la optimización máxima para que el juego fluya mucho mejor.",
      "Consejo: En Masacre: si eres regenerado, aprende a usar tus ventajas para ganar la partida.",
      "Consejo: Los regenerados son inmunes a los ataques. Solo podrás matar a los zombis."};
  return tips;
}

// The campaign has its own order as well as its own wording. The tip that Regenerated are immune
// is at index 11 here but at index 16 in English(), and indices 17 to 19 exist only in the
// campaign pair. A random index therefore has to be drawn from the size of the list it will be
// used on.
const std::vector<std::string>& MenuTips::EnglishCampaign() {
  // Several of these tips name things the player sees elsewhere, such as the difficulties and the
  // Controls & Credits entry of the main menu. The names are plain text with no link to those
  // labels, so renaming one there means editing the tip here and its translation.
  static const std::vector<std::string> tips = {
      "Tip: Running for a long time can tire you out. Only do it when necessary.",
      "Tip: Batteries drain quickly. Collect as many as you can to keep a spare.",
      "Tip: Try to stay close to Zizedor for as long as you must be with him.",
      "Tip: The fury of the Regenerated makes them faster and more dangerous.",
      "Tip: Some marks do not indicate where objects or people are. They only mark an area close to the target.",
      "Tip: Torches can help you see without a flashlight. Take advantage of this to save batteries.",
      "Tip: You can rely on Zizedor to make fighting easier. He is an expert with the knife.",
      "Tip: If the game is not going very well, you can lower the graphics in the Settings.",
      "Tip: For PC users: switching off post-processing in Settings makes the game run more smoothly.",
      "Tip: There are batteries and ammunition scattered around. They will help you a lot.",
      "Tip: For Android users: you can activate the maximum optimization in Settings so that the game flows much better.",
      "Tip: Regenerated are immune to attacks. You can only kill zombies.",
      "Tip: The list of controls can be found in the main menu under Controls & Credits.",
      "Tip: If you are not that good at playing, we recommend Lower difficulty.",
      "Tip: If you consider yourself an expert at playing, we recommend the Superiority difficulty.",
      "Tip: Do you think you're super good at Dreadmoor? Play on Inconceivable difficulty.",
      "Tip: Reloading involves discarding the magazine as it is, regardless of whether there is still ammo in it.",
      "Tip: Pay attention to the details of the place.",
      "Tip: Being around the Regenerated can be very dangerous.",
      "Tip: Watch out. Torchs fire burns."};
  return tips;
}

// Holds the 20 campaign tips in the order of EnglishCampaign(): index 13 recommends the lowest
// difficulty in both, index 14 the one for experts and index 15 the hardest of the three.
const std::vector<std::string>& MenuTips::SpanishCampaign() {
  // This list is separate from the one in Spanish(), even where the wording is the same, as in the
  // first two tips. A correction to a shared sentence has to be made in both places.
  static const std::vector<std::string> tips = {
      "Consejo: Correr por mucho tiempo puede cansarte. Solo hazlo cuando sea necesario.",
      "Consejo: Las baterías se descargan rápido. Recoge todas las que puedas para tener de repuesto.",
      "Consejo: Trata de mantenerte cerca de Zizedor todo el tiempo que debas estar con él.",
      "Consejo: La furia de los Regenerados los hace más rápidos y peligrosos.",
      "Consejo: Algunas marcas no indican dónde están los objetos o personas. Solo marcan una zona cercana al objetivo.",
      "Consejo: Las antorchas pueden ayudarte a ver sin necesidad de la linterna. Aprovecha para ahorrar baterías.",
      "Consejo: Puedes apoyarte de Zizedor para que los combates sean más fáciles. Él es un experto con el cuchillo.",
      "Consejo: Si no te va muy bien el juego, puedes bajar los gráficos en configuración.",
      "Consejo: Para los usuarios de PC: desactivar el posprocesado en Opciones hace que el juego fluya mejor.",
      "Consejo: Hay baterías y munición esparcidas. Te ayudarán mucho.",
      "Consejo: Para usuarios de Android: puedes activar la máxima optimización en Opciones para que el juego fluya mucho mejor.",
      "Consejo: Los Regenerados son inmunes a los ataques. Solo podrás matar a los zombis.",
      "Consejo: La lista de controles se encuentra en el menú principal en Controles y Créditos.",
      "Consejo: Si no eres tan bueno jugando, te recomendamos la dificultad Inferior.",
      "Consejo: Si te consideras un experto jugando, te recomendamos la dificultad Superior.",
      "Consejo: ¿Crees ser súper bueno en Dreadmoor? Pruébate con la dificultad Inconcebible.",
      "Consejo: Recargar implica tirar el cargador como esté, sin importar que aún tenga munición dentro.",
      "Consejo: Presta atención a los detalles del lugar.",
      "Consejo: Estar cerca de los Regenerados puede ser muy peligroso.",
      "Consejo: Cuidado. El fuego de las antorchas quema."};
  return tips;
}

}  // namespace dm
